// SPDX-License-Identifier: GPL-3.0-or-later
// A run nobody can fake, through voxtrel-sim as a user runs it: every robot run's file verifies exactly from
// its inputs; a file with its score, a QSO or its inputs' times changed is refused with the first
// divergence; one of another version is refused as such; the week's challenge is the same for everyone.
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <future>

#include "integration/sim_runner.h"
#include "support/temp_dir.h"

namespace voxtrel {
namespace {
using testing::Outcome;
using testing::runSim;

// Makes run files with one voxtrel-sim process, has another verify them, and compares the verdict
// with what was done to the file. A verification that replays the run prints the review as JSON on
// its first line and its verdict on the last, which is why the tests cut the output at the first
// newline and at the last line. A refusal before any replay leaves the output empty and gives its
// reason on the error stream. An edited file has to be signed again to get past the signature
// check and reach the later ones.
std::string lastLine(const std::string& text) {
  // For "a\nverified\n" end is 9 and start is 1, so the result is substr(2, 8), "verified". For an
  // empty text end is npos, the length npos + 1 wraps to 0, and the result is empty.
  const auto end = text.find_last_not_of('\n');
  const auto start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(VerifiedRunTest, EveryRunVerifiesFromItsFileAndATamperedFileIsRefusedWithItsDivergence) {
  testing::TempDir files;
  const std::vector<std::string> runs{
      "--contest CQ-WPX --mode run --minutes 12 --question-seed 31 --copy-errors 0.05 --asks",
      "--contest CQ-WW-SSB --mode pileup --difficulty advanced --minutes 12 --question-seed 32 --copy-errors 0.04 "
      "--lifelike --on-air --world-voices --asks --assisted",
      "--contest NAQP-SSB --station K1ABC --exchange \"BOB MA\" --mode search-and-pounce --minutes 8 "
      "--question-seed 33 --copy-errors 0.05",
      "--contest ARRL-SS-SSB --station K1ABC --exchange \"A 75 EMA\" --mode run --minutes 8 --question-seed 34 "
      "--copy-errors 0.03 --lifelike --on-air",
      "--band --mode search-and-pounce --difficulty advanced --minutes 8 --question-seed 35 --copy-errors 0.05",
  };
  for (std::size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE(runs[k]);
    // The index becomes part of the name, and run1, the pile-up, is read again below for the
    // tampering; reordering the list changes which run that is.
    const auto file = files / ("run" + std::to_string(k) + ".voxtrel-run");
    const Outcome made = runSim(runs[k] + " --run-file " + file.string());
    // Ends the whole test, since neither the verification nor the tampering can go on without the
    // file.
    ASSERT_EQ(made.status, 0) << made.err;
    const auto claimed = nlohmann::json::parse(testing::readFile(file));
    // Keeps a run in which the robot hardly did anything from passing as proof.
    EXPECT_GT(claimed["inputs"].size(), 10U);
    const Outcome verified = runSim("--verify " + file.string());
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_EQ(lastLine(verified.out), "verified");
    // The replay printed the very review and QSOs the run printed.
    const auto original = nlohmann::json::parse(made.out);
    // Only the first line is JSON here, as the verdict follows it; the output of the run itself is
    // parsed whole.
    const auto replayed = nlohmann::json::parse(verified.out.substr(0, verified.out.find('\n')));
    EXPECT_EQ(replayed["qsos"], original["qsos"]);
    EXPECT_EQ(replayed["score"], original["score"]);
    EXPECT_EQ(replayed["checkedScore"], original["checkedScore"]);
  }

  // Tampered copies of the pile-up's file.
  const auto original = nlohmann::json::parse(testing::readFile(files / "run1.voxtrel-run"));
  // The change edits the parsed file in place, and `says` is the part of the verdict that must
  // name this divergence.
  struct Tamper {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    const char* says;
  };
  const std::vector<Tamper> tampers{
      {"a better score", [](nlohmann::json& run) { run["review"]["score"] = run["review"]["score"].get<int>() + 50; },
       "expected claimed score"},
      {"a QSO changed",
       [](nlohmann::json& run) {
         // Built from the true exchange with a digit added, so it differs from the truth whatever
         // the robot had copied: 14 becomes 141. The run needs at least three QSOs for index 2.
         run["qsos"][2]["exchange"] = run["qsos"][2]["trueExchange"].get<std::string>() + "1";
       },
       "expected QSO"},
      {"a QSO added",
       [](nlohmann::json& run) {
         // The copy gets the same call as logged and as true, so it does not contradict itself; it
         // is refused because the replay has no such QSO.
         auto added = run["qsos"].back();
         added["call"] = added["trueCall"] = "K9ADD";
         run["qsos"].push_back(added);
       },
       "happened nothing"},
      {"one Enter 1.5 s earlier",
       [](nlohmann::json& run) {
         for (auto& input : run["inputs"]) {
           // Takes the first Enter at or after one minute, so taking off 1500 ms cannot make the
           // time negative.
           if (input["command"] != "SUBMIT" || input["ms"].get<std::int64_t>() < 60'000) continue;
           input["ms"] = input["ms"].get<std::int64_t>() - 1500;
           // The whole second is kept in step with the milliseconds: 61200 becomes 59700, and the
           // second 59.
           input["second"] = input["ms"].get<std::int64_t>() / 1000;
           break;
         }
       },
       "diverged at "},
      {"keys pressed earlier",
       [](nlohmann::json& run) {
         auto& inputs = run["inputs"];
         // Moves the whole second half by the same 1500 ms, so the spacing within it stays as it
         // was, except where a time is held at 0.
         for (std::size_t k = inputs.size() / 2; k < inputs.size(); ++k) {
           const auto ms = std::max<std::int64_t>(0, inputs[k]["ms"].get<std::int64_t>() - 1500);
           inputs[k]["ms"] = ms;
           inputs[k]["second"] = ms / 1000;
         }
       },
       "diverged at "},
  };
  for (const auto& [what, change, says] : tampers) {
    SCOPED_TRACE(what);
    // A fresh copy for each case, so that the changes do not add up.
    nlohmann::json tampered = original;
    change(tampered);
    const auto file = files / "tampered.voxtrel-run";
    // As edited, its signature is no longer its installation's: refused before any replay.
    testing::writeFile(file, tampered.dump());
    const Outcome edited = runSim("--verify " + file.string());
    EXPECT_EQ(edited.status, 1);
    EXPECT_TRUE(edited.out.empty()) << edited.out;
    EXPECT_NE(edited.err.find("refused: it was changed after it was made"), std::string::npos) << edited.err;
    // Signed again by the forger's own key, it is replayed, and goes otherwise than it claims.
    testing::writeFile(file, testing::signedAgain(tampered, files.path()));
    const Outcome refused = runSim("--verify " + file.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(lastLine(refused.out).starts_with("diverged at ")) << refused.out.substr(refused.out.size() - 300);
    EXPECT_NE(lastLine(refused.out).find(says), std::string::npos) << lastLine(refused.out);
  }

  nlohmann::json older = original;
  // Signed again below, so that the refusal is for the version and not for the signature.
  older["programVersion"] = "0.0.9";
  testing::writeFile(files / "older.voxtrel-run", testing::signedAgain(older, files.path()));
  const Outcome refused = runSim("--verify " + (files / "older.voxtrel-run").string());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("made by version 0.0.9"), std::string::npos) << refused.err;
}

TEST(VerifiedRunTest, FastRobotRunsOfEveryModeSwitchAndSpeedVerifyFromTheirFiles) {
  // Robots quicker than any person: their Enters come on the very milliseconds the run's own waits end,
  // where an order that differs in the replay shows at once.
  testing::TempDir files;
  const std::vector<std::string> runs{
      "--mode run --minutes 3 --question-seed 41 --reaction-ms 0 --typing-cps 50",
      "--mode pileup --minutes 3 --question-seed 42 --lifelike --on-air --reaction-ms 20 --typing-cps 30",
      "--mode search-and-pounce --minutes 3 --question-seed 43 --reaction-ms 50 --typing-cps 40",
      "--contest CQ-WW-SSB --mode pileup --difficulty advanced --minutes 3 --question-seed 44 --lifelike --on-air "
      "--world-voices --assisted --asks --copy-errors 0.1 --reaction-ms 0 --typing-cps 40",
      "--mode run --difficulty beginner --minutes 3 --question-seed 45 --lifelike --asks --copy-errors 0.15 "
      "--reaction-ms 10 --typing-cps 50",
      "--contest ARRL-SS-SSB --station K1ABC --exchange \"A 75 EMA\" --mode run --minutes 3 --question-seed 46 "
      "--on-air --reaction-ms 50 --typing-cps 30",
      "--challenge-week 2026-W51 --reaction-ms 0 --typing-cps 50",
      "--band --mode search-and-pounce --minutes 3 --question-seed 47 --reaction-ms 0 --typing-cps 50",
      "--band --mode run --on-air --lifelike --minutes 3 --question-seed 48 --reaction-ms 20 --typing-cps 30",
  };
  // Declared after the folder on purpose of order: a future from std::async waits for its task
  // when destroyed, so even if an ASSERT below leaves early, the tasks end before the folder
  // object goes.
  std::vector<std::future<std::pair<Outcome, Outcome>>> running;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const auto file = files / ("fast" + std::to_string(k) + ".voxtrel-run");
    // Options and path are captured by value, because the task outlives this turn of the loop.
    running.push_back(std::async(std::launch::async, [options = runs[k], file] {
      Outcome made = runSim(options + " --run-file " + file.string());
      // Verifying stays in the same task, as it needs the finished file. If the run failed, the
      // empty Outcome keeps its status of -1.
      return std::pair(made, made.status == 0 ? runSim("--verify " + file.string()) : Outcome{});
    }));
  }
  // Results are collected in the order of the list, whichever run ends first, so the trace names
  // the right options.
  for (std::size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE(runs[k]);
    const auto [made, verified] = running[k].get();
    ASSERT_EQ(made.status, 0) << made.err;
    // Leaves out the long review line; without any newline npos + 1 is 0 and the whole output is
    // shown.
    EXPECT_EQ(verified.status, 0) << verified.out.substr(verified.out.find('\n') + 1) << verified.err;
    EXPECT_EQ(lastLine(verified.out), "verified");
    EXPECT_EQ(nlohmann::json::parse(verified.out.substr(0, verified.out.find('\n')))["qsos"],
              nlohmann::json::parse(made.out)["qsos"]);
  }
}

TEST(VerifiedRunTest, TheWeeksChallengeIsTheSameForEveryoneAndVerifiesAsThatWeeksOnly) {
  testing::TempDir files;
  const auto mine = files / "mine.voxtrel-run";
  const auto yours = files / "yours.voxtrel-run";
  ASSERT_EQ(runSim("--challenge-week 2026-W51 --copy-errors 0.02 --run-file " + mine.string()).status, 0);
  // Another error rate and a robot who asks: a different operator at the same challenge.
  ASSERT_EQ(runSim("--challenge-week 2026-W51 --copy-errors 0.06 --asks --run-file " + yours.string()).status, 0);
  const auto a = nlohmann::json::parse(testing::readFile(mine));
  const auto b = nlohmann::json::parse(testing::readFile(yours));
  // Only the settings and seeds are compared; the QSOs may differ, as each robot makes its own
  // slips.
  for (const char* key : {"challenge", "contestId", "modeId", "difficultyId", "minutes", "questionSeed", "audioSeed",
                          "onAirSound", "lifelikeCallers"}) {
    EXPECT_EQ(a[key], b[key]) << key;
  }
  EXPECT_EQ(a["challenge"], "2026-W51");
  EXPECT_TRUE(a["onAirSound"].get<bool>() && a["lifelikeCallers"].get<bool>());
  EXPECT_EQ(lastLine(runSim("--verify " + mine.string()).out), "verified");
  // The same run claimed for another week is not that week's challenge.
  nlohmann::json moved = a;
  // Only the week's name changes. The new signature is valid, so what remains to refuse is that
  // the file's inputs do not belong to W52.
  moved["challenge"] = "2026-W52";
  testing::writeFile(files / "moved.voxtrel-run", testing::signedAgain(moved, files.path()));
  const Outcome refused = runSim("--verify " + (files / "moved.voxtrel-run").string());
  EXPECT_EQ(refused.status, 1);
  // Refused at once, before any replay: nothing was played, so no review is printed.
  EXPECT_TRUE(refused.out.empty()) << refused.out;
  EXPECT_NE(refused.err.find("refused: not the challenge of 2026-W52"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace voxtrel
