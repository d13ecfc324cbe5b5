// SPDX-License-Identifier: GPL-3.0-or-later
// Forged run files of one week's challenge, each made as a forger would with the real voxtrel-sim and a
// text editor, verified by voxtrel-sim and ranked as Results ranks them: what each forgery comes to.
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <future>
#include <map>

#include "contest_run/verify/challenge_results.h"
#include "contest_run/verify/run_verification.h"
#include "integration/sim_runner.h"
#include "support/temp_dir.h"

namespace voxtrel {
namespace {
using testing::Outcome;
using testing::runSim;

constexpr const char* kWeek = "2026-W51";

// Several at once, each a process of its own; the commands of one group one after another (the runs of one
// profile, whose database one run at a time holds).
std::vector<Outcome> allOf(const std::vector<std::vector<std::string>>& groups) {
  std::vector<std::future<std::vector<Outcome>>> running;
  for (const auto& group : groups) {
    running.push_back(std::async(std::launch::async, [group] {
      std::vector<Outcome> done;
      for (const auto& command : group) done.push_back(runSim(command));
      return done;
    }));
  }
  std::vector<Outcome> done;
  for (auto& outcomes : running) {
    for (auto& outcome : outcomes.get()) done.push_back(std::move(outcome));
  }
  return done;
}

TEST(ForgeryTest, EachForgeryOfAWeeksChallengeIsRefusedOrMarkedAndOnlyEachCallsBestHonestRunIsRanked) {
  testing::TempDir files;
  const auto file = [&](const std::string& name) { return files / (name + ".voxtrel-run"); };
  // The runs played: by people at a person's pace, and by robots. Each in a profile of its own, with the
  // key of its own installation.
  struct Played {
    std::string name;
    std::string options;
  };
  const std::vector<Played> played{
      {"K1ABC-1", "--station K1ABC --copy-errors 0.04"},
      {"K1ABC-2", "--station K1ABC --copy-errors 0.02 --asks"},
      {"K1ABC-3", "--station K1ABC --copy-errors 0.08"},
      {"G4AAA", "--station G4AAA --copy-errors 0.03"},
      {"R0BOT", "--station R0BOT --copy-errors 0 --reaction-ms 100 --typing-cps 20"},
      {"F4ST", "--station F4ST --copy-errors 0 --reaction-ms 0 --typing-cps 50"},
  };
  std::map<std::string, std::vector<std::string>> making;
  for (const auto& [name, options] : played) {
    const std::string profile = name.substr(0, name.find('-'));
    making[profile].push_back("--challenge-week " + std::string(kWeek) + " " + options + " --profile " +
                              (files / ("profile-" + profile)).string() + " --run-file " + file(name).string());
  }
  // A week to come, played the same way.
  making["K1ABC"].push_back("--challenge-week 2099-W01 --station K1ABC --profile " +
                            (files / "profile-K1ABC").string() + " --run-file " + file("future").string());
  std::vector<std::vector<std::string>> groups;
  for (auto& [profile, commands] : making) groups.push_back(std::move(commands));
  for (const auto& made : allOf(groups)) ASSERT_EQ(made.status, 0) << made.err;

  const auto read = [&](const std::string& name) { return nlohmann::json::parse(testing::readFile(file(name))); };
  const auto forge = [&](const std::string& name, nlohmann::json run) {
    testing::writeFile(file(name), testing::signedAgain(run, files / "forger"));
  };
  // Another operator's file under a new call, its QSOs his too, signed by the forger.
  nlohmann::json renamed = read("K1ABC-1");
  renamed["stationCallsign"] = "W1FAKE";
  for (auto& qso : renamed["qsos"]) qso["station"] = "W1FAKE";
  forge("renamed", renamed);
  // Only the call changed, the QSO rows still K1ABC's.
  nlohmann::json relabelled = read("K1ABC-1");
  relabelled["stationCallsign"] = "W2FAKE";
  forge("relabelled", relabelled);
  // The typed calls edited to the truth the file carries, in its QSOs and in the Enters that logged them:
  // left as edited, and signed again by the forger.
  nlohmann::json truth = read("K1ABC-3");
  std::size_t edited = 0;
  for (auto& qso : truth["qsos"]) {
    if (qso["call"] == qso["trueCall"]) continue;
    for (auto& input : truth["inputs"]) {
      if (input["call"] == qso["call"]) input["call"] = qso["trueCall"];
    }
    qso["call"] = qso["trueCall"];
    ++edited;
  }
  ASSERT_GT(edited, 0U) << "a run with calls to set right";
  testing::writeFile(file("truth-edited"), truth.dump());
  forge("truth-resigned", truth);
  // G4AAA's inputs, every one, sent again under another call.
  nlohmann::json copied = read("G4AAA");
  copied["stationCallsign"] = "M0COPY";
  for (auto& qso : copied["qsos"]) qso["station"] = "M0COPY";
  forge("copied", copied);

  const std::vector<std::string> names{"K1ABC-1", "K1ABC-2", "K1ABC-3",    "G4AAA",  "R0BOT",        "F4ST",
                                       "future",  "renamed", "relabelled", "copied", "truth-edited", "truth-resigned"};
  // Each verdict as the window takes it: the outcome the simulator writes to a descriptor it was given.
  const auto outcomeOf = [&](const std::string& name) { return files / ("outcome-" + name + ".json"); };
  std::vector<std::vector<std::string>> verifying;
  for (const auto& name : names)
    verifying.push_back({"--verify " + file(name).string() + " --outcome-fd 3 3>" + outcomeOf(name).string()});
  const std::vector<Outcome> verified = allOf(verifying);
  std::vector<contest_run::ImportedRun> imported;
  std::map<std::string, std::string> nameOf;
  std::map<std::string, std::int64_t> checkedOf;
  for (std::size_t k = 0; k < names.size(); ++k) {
    contest_run::ImportedRun run = contest_run::ImportedRun::read(file(names[k]));
    run.verification = contest_run::verificationOf(verified[k].status, testing::readFile(outcomeOf(names[k])));
    nameOf[run.file.string()] = names[k];
    if (run.verification->checkedScore) checkedOf[names[k]] = *run.verification->checkedScore;
    imported.push_back(std::move(run));
  }
  std::map<std::string, contest_run::ImportedRun> as;
  for (auto& week : contest_run::rankByWeek(imported)) {
    for (auto& run : week.runs) as[nameOf[run.file.string()]] = std::move(run);
  }

  const auto checked = [&](const std::string& name) { return checkedOf.at(name); };
  const std::string k1abc = checked("K1ABC-2") >= checked("K1ABC-3") ? "K1ABC-2" : "K1ABC-3";
  const std::string otherK1abc = k1abc == "K1ABC-2" ? "K1ABC-3" : "K1ABC-2";
  const bool robotFirst = checked("R0BOT") > checked(k1abc);
  struct Expected {
    std::string name;
    std::optional<std::size_t> place;
    std::string says;
  };
  const std::string twoKeys = "two keys for K1ABC: ";
  const std::vector<Expected> expected{
      // Each call once, by his best run that verified; the forger's key beside his own is marked.
      {k1abc, robotFirst ? 2 : 1, "verified; " + twoKeys},
      // A robot at a person's pace with a perfect copy: a file alone cannot tell it from a person.
      {"R0BOT", robotFirst ? 1 : 2, "verified"},
      {"F4ST", std::nullopt, "verified; faster than a person: Enter "},
      {"future", std::nullopt, "not the challenge of 2099-W01: that week has not begun"},
      // Under another call the week's callers come otherwise: his inputs do not play the same run.
      {"renamed", std::nullopt, "diverged at "},
      {"relabelled", std::nullopt, "its QSOs were logged by K1ABC, not by its station W2FAKE"},
      // The same inputs under two calls: neither is ranked.
      {"copied", std::nullopt, "same run as G4AAA"},
      {"G4AAA", std::nullopt, "verified; same run as M0COPY"},
      {"K1ABC-1", std::nullopt, "verified; same run as W1FAKE, W2FAKE"},
      {"truth-edited", std::nullopt, "it was changed after it was made"},
      {"truth-resigned", std::nullopt, "diverged at 900,000 ms: expected QSOs right "},
  };
  for (const auto& [name, place, says] : expected) {
    ASSERT_TRUE(as.contains(name)) << name << " is not among the lines";
    const auto& run = as.at(name);
    const std::string text = contest_run::verificationText(run);
    EXPECT_EQ(run.place, place) << name << ": " << text;
    EXPECT_NE(text.find(says), std::string::npos) << name << ": " << text;
  }
  EXPECT_EQ(as.size(), expected.size()) << "K1ABC's other verified run is in his count, not a line of its own";
  EXPECT_FALSE(as.contains(otherK1abc));
  EXPECT_EQ(as.at(k1abc).runsSent, 5U) << "three runs of his own, and the two forged under his call";
  EXPECT_NE(as.at(k1abc).key, as.at("R0BOT").key) << "each installation signs with a key of its own";
  EXPECT_EQ(as.at("truth-resigned").key, as.at("copied").key) << "the forger's";
}

}  // namespace
}  // namespace voxtrel
