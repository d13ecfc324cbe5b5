// SPDX-License-Identifier: GPL-3.0-or-later
// voxtrel-sim run as a user runs it: its options, its output, a replay of the run before, and the WAV
// file of what the operator heard.
#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>

#include "common/text_parsing.h"
#include "contest_run/world/caller_region.h"
#include "platform/package_info.h"
#include "integration/sim_runner.h"
#include "support/adif_reader.h"
#include "support/loaded_dxcc.h"
#include "support/shipped_speakers.h"
#include "support/temp_dir.h"
#include "training/training_run_review.h"

namespace voxtrel {
namespace {
using testing::Outcome;
using testing::reviewOf;
using testing::runSim;

// What a run served, in order, from its log.
std::vector<std::string> servedAnswers(const std::filesystem::path& profile) {
  const std::string log = testing::readFile(profile / "log" / "latest.log");
  const std::regex served(R"re(Answer served.*questionIndex=(\d+) answerSource="[a-z-]+" elapsedMs=(\d+) (call=.*))re");
  std::vector<std::string> answers;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), served); it != std::sregex_iterator(); ++it) {
    answers.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  }
  return answers;
}

std::vector<std::string> qsoRows(const std::filesystem::path& profile) {
  SQLite::Database database((profile / "db" / "voxtrel_database.sqlite").string());
  SQLite::Statement select(
      database,
      "SELECT utc_in_seconds, callsign, callsign_correct, exchange, exchange_correct FROM qso_table "
      "ORDER BY id");
  std::vector<std::string> rows;
  while (select.executeStep()) {
    std::string row;
    for (int column = 0; column < 5; ++column) row += select.getColumn(column).getString() + "|";
    rows.push_back(row);
  }
  return rows;
}

TEST(VoxtrelSimTest, OptionsItCannotUseEndWithStatus2AndSayWhy) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  const std::vector<Case> cases{
      {"--mode foo", "--mode wants one of run, pileup, search-and-pounce"},
      {"--minutes 0", "--minutes wants a whole number from 1 to 120"},
      {"--minutes 121", "--minutes wants a whole number from 1 to 120"},
      {"--minutes", "--minutes wants a value"},
      {"--copy-errors 1.5", "--copy-errors wants a number from 0"},
      {"--contest CQ-XYZ", "--contest wants one of CQ-WPX"},
      {"--station 'D L1'", "--station wants a callsign"},
      {"--audio-out run.mp3", "--audio-out wants a file name ending in .wav"},
      {"--replay-last", "--replay-last needs the --profile"},
      {"--drill", "--drill needs the --profile"},
      {"--operator-voice /no/such/folder", "--operator-voice wants a folder"},
      {"--fast", "unknown option \"--fast\""},
      {"--verify a.voxtrel-run --run-file b.voxtrel-run", "--verify and --run-file do not go together"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = runSim(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
  testing::TempDir empty;
  const Outcome nothingToReplay = runSim("--profile " + empty.path().string() + " --replay-last --minutes 1");
  EXPECT_EQ(nothingToReplay.status, 2);
  EXPECT_NE(nothingToReplay.err.find("no run to replay"), std::string::npos) << nothingToReplay.err;
  const Outcome nothingToDrill = runSim("--profile " + empty.path().string() + " --drill --minutes 1");
  EXPECT_EQ(nothingToDrill.status, 2);
  EXPECT_NE(nothingToDrill.err.find("nothing miscopied to drill"), std::string::npos) << nothingToDrill.err;

  const Outcome contests = runSim("--list-contests");
  EXPECT_EQ(contests.status, 0);
  EXPECT_EQ(contests.out,
            "CQ-WPX\nCQ-WW-SSB\nARRL-DX\nIARU-HF\nJIDX-SSB\nARRL-10M-SSB\nCQ-160-SSB\nNAQP-SSB\nARRL-SS-SSB\n");
  const Outcome closed = runSim("--contest ARRL-SS-SSB --station DL1ABC --minutes 1");
  EXPECT_EQ(closed.status, 2);
  EXPECT_NE(closed.err.find("ARRL Sweepstakes is not open to DL1ABC"), std::string::npos) << closed.err;

  const Outcome help = runSim("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--copy-errors P"), std::string::npos);
  std::istringstream helpLines(help.out);
  for (std::string line; std::getline(helpLines, line);) EXPECT_LE(line.size(), 80u) << line;
  const Outcome version = runSim("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "voxtrel-sim " + platform::packageInfo().version + "\n");
}

TEST(VoxtrelSimTest, TheSameSeedsGiveTheSameRun) {
  testing::TempDir first, second;
  const std::string options =
      " --minutes 3 --mode pileup --difficulty advanced --question-seed 31 --audio-seed 4 "
      "--copy-errors 0.05 --reaction-ms 300 --typing-cps 6";
  training::TrainingRunReview a = reviewOf(runSim("--profile " + first.path().string() + options));
  training::TrainingRunReview b = reviewOf(runSim("--profile " + second.path().string() + options));
  EXPECT_NE(a.metadata.runId, b.metadata.runId);
  EXPECT_GT(a.qsoCount, 5);
  EXPECT_GT(a.callsignErrors + a.exchangeErrors, 0) << "copy errors were asked for";
  EXPECT_EQ(a.metadata.questionSeed, 31);
  EXPECT_EQ(a.metadata.audioSeed, 4);
  EXPECT_EQ(a.endReason, "duration_elapsed");
  EXPECT_EQ(a.duration(), std::chrono::minutes(3));
  for (auto* review : {&a, &b}) {
    review->metadata.runId.clear();
    review->metadata.startedAt = {};
    review->endedAt = {};
  }
  EXPECT_EQ(a, b);
  EXPECT_EQ(servedAnswers(first.path()), servedAnswers(second.path()));
  EXPECT_EQ(qsoRows(first.path()), qsoRows(second.path()));
}

// The serial a station sends counts his QSOs one by one in every mode: the log, the Cabrillo file's sent
// exchange and ADIF's STX carry 001, 002, 003 … In search and pounce the robot pounces with F4 (his own
// call), as most operators do.
TEST(VoxtrelSimTest, TheSerialSentCountsOneByOneInEveryModeAndF4Pounces) {
  struct Case {
    const char* contest;
    const char* station;
    const char* exchange;
    const char* mode;
    // Where the sent serial stands in a Cabrillo QSO line's words after the frequency.
    std::size_t serialWord;
  };
  const std::vector<Case> cases{
      {"CQ-WPX", "DL1ABC", "", "run", 7},
      {"CQ-WPX", "DL1ABC", "", "pileup", 7},
      {"CQ-WPX", "DL1ABC", "", "search-and-pounce", 7},
      {"ARRL-SS-SSB", "K1ABC", "A 99 EMA", "search-and-pounce", 6},
  };
  for (const auto& c : cases) {
    const std::string side = std::string(c.contest) + " " + c.mode;
    SCOPED_TRACE(side);
    const testing::TempDir profile;
    const auto outcome =
        runSim(std::string("--profile ") + profile.path().string() + " --contest " + c.contest + " --station " +
               c.station + " --mode " + c.mode + " --minutes 4 --question-seed 9 --copy-errors 0 --cabrillo " +
               (profile / "run.log").string() + " --adif " + (profile / "run.adi").string() +
               (*c.exchange != '\0' ? std::string(" --exchange \"") + c.exchange + "\"" : ""));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    SQLite::Database database((profile.path() / "db" / "voxtrel_database.sqlite").string());
    SQLite::Statement select(database, "SELECT exchange_sent FROM qso_table ORDER BY id");
    std::vector<std::string> sent;
    while (select.executeStep()) sent.push_back(select.getColumn(0).getString());
    ASSERT_GE(sent.size(), 3U);
    std::vector<std::string> cabrilloSerials;
    for (const auto& line : splitLines(testing::readFile(profile / "run.log"))) {
      if (!line.starts_with("QSO:")) continue;
      const auto words = splitWords(line);
      cabrilloSerials.emplace_back(words.at(c.serialWord));
    }
    const auto records = testing::readAdif(testing::readFile(profile / "run.adi"));
    ASSERT_EQ(records.size(), sent.size());
    ASSERT_EQ(cabrilloSerials.size(), sent.size());
    for (std::size_t k = 0; k < sent.size(); ++k) {
      const std::string number = std::to_string(k + 1);
      const std::string serial = std::string(3 - std::min<std::size_t>(number.size(), 3), '0') + number;
      EXPECT_NE(sent[k].find(serial), std::string::npos) << "logged as sent: " << sent[k];
      EXPECT_EQ(cabrilloSerials[k], serial);
      EXPECT_EQ(std::stoul(records[k].at("STX")), k + 1);
    }
    const std::string log = testing::readFile(profile / "log" / "latest.log");
    EXPECT_EQ(log.find("Enter refused"), std::string::npos);
    if (std::string(c.mode) == "search-and-pounce") {
      // Every pounce came from F4: the station was called by his own call alone.
      SQLite::Statement inputs(database,
                               "SELECT COUNT(*) FROM event_log_table WHERE event_type = 'input' AND "
                               "json_extract(payload, '$.command') = '<my>'");
      ASSERT_TRUE(inputs.executeStep());
      EXPECT_GE(inputs.getColumn(0).getInt(), static_cast<int>(sent.size()));
      EXPECT_EQ(log.find("command=\"SUBMIT\" state=\"SpListeningCq\""), std::string::npos);
    }
  }
}

// Beside the review, every logged QSO as a log checker judges it, in the table's order, and the characters
// the robot miscopied: as many verdicts as rows, the errors the review counts, and a confusion for each. The
// log goes to a Cabrillo and an ADIF file too, a QSO for each row.
TEST(VoxtrelSimTest, TheReportJudgesEveryQsoAndCountsTheMiscopiedCharacters) {
  testing::TempDir profile;
  const auto cabrillo = profile / "run.log";
  const auto adif = profile / "run.adi";
  const Outcome outcome =
      runSim("--profile " + profile.path().string() + " --minutes 3 --question-seed 5 --copy-errors 0.1 --cabrillo " +
             cabrillo.string() + " --adif " + adif.string());
  const training::TrainingRunReview review = reviewOf(outcome);
  const auto report = nlohmann::json::parse(outcome.out);
  const auto rows = qsoRows(profile.path());
  ASSERT_EQ(report["qsos"].size(), rows.size());
  std::size_t busted = 0;
  std::size_t slips = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& qso = report["qsos"][i];
    EXPECT_EQ(rows[i].find("|" + qso["call"].get<std::string>() + "|" + qso["trueCall"].get<std::string>() + "|"),
              rows[i].find('|'))
        << rows[i];
    const std::string result = qso["result"];
    EXPECT_TRUE(result == "correct" || result == "busted-call" || result == "busted-exchange" ||
                result == "duplicate" || result == "not-in-log")
        << result;
    if (result != "correct") ++busted;
    if (qso["call"] != qso["trueCall"] || qso["exchange"] != qso["trueExchange"]) ++slips;
  }
  EXPECT_EQ(busted, static_cast<std::size_t>(review.qsoCount - review.correctCount + review.duplicateCount));
  std::int64_t miscopied = 0;
  for (const auto& confusion : report["confusions"]) miscopied += confusion["count"].get<std::int64_t>();
  EXPECT_GT(slips, 0U) << "copy errors were asked for";
  EXPECT_GE(miscopied, static_cast<std::int64_t>(slips));

  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
    return found;
  };
  const std::string cabrilloText = testing::readFile(cabrillo);
  EXPECT_TRUE(cabrilloText.starts_with("START-OF-LOG: 3.0\r\nCONTEST: CQ-WPX-SSB\r\nCALLSIGN: DL1ABC\r\n"));
  EXPECT_EQ(count(cabrilloText, "\nQSO: "), rows.size());
  EXPECT_EQ(count(testing::readFile(adif), "<EOR>"), rows.size());

  // The next run drills what was miscopied, from the profile's history, and says so in its review: the
  // characters, and the regions whose callers were miscopied most, whose callers alone it serves.
  const training::TrainingRunReview drill =
      reviewOf(runSim("--profile " + profile.path().string() + " --minutes 1 --question-seed 5 --drill"));
  ASSERT_TRUE(drill.metadata.drill);
  const std::string drilled = drill.metadata.drill->characters;
  EXPECT_NE(drilled.find(report["confusions"][0]["truth"].get<std::string>()), std::string::npos) << drilled;
  const auto& regions = drill.metadata.drill->regions;
  ASSERT_FALSE(regions.empty());
  EXPECT_TRUE(drill.metadata.drill->voiceSets.empty()) << "a new drill names regions";
  const audio::SpeakerTable speakers = testing::shippedSpeakerTable();
  const auto regionOf = [&](const std::string& call) {
    return contest_run::callerRegionOf(speakers, testing::loadedDxcc(), call);
  };
  const std::string log = testing::readFile(profile / "log" / "latest.log");
  const std::regex servedOf("Answer served\" runId=\"" + drill.metadata.runId + R"re(".* call="([A-Z0-9/]+)")re");
  std::size_t served = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), servedOf); it != std::sregex_iterator(); ++it, ++served) {
    const std::string call = (*it)[1].str();
    EXPECT_NE(std::ranges::find(regions, regionOf(call)), regions.end()) << call << " is from " << regionOf(call);
  }
  EXPECT_GT(served, 0U);
}

// The robot who asks for what he missed (a partial call in a pile-up, NR? or CALL?) logs what he was sent
// more often right than the one who sends what he copied, from the same callers and the same slips.
TEST(VoxtrelSimTest, TheRobotWhoAsksLogsMoreQsosRight) {
  const std::string run = " --mode pileup --minutes 5 --question-seed 77 --copy-errors 0.05";
  const training::TrainingRunReview blind = reviewOf(runSim(run));
  const training::TrainingRunReview asking = reviewOf(runSim(run + " --asks"));
  ASSERT_GT(blind.qsoCount, 0);
  ASSERT_GT(asking.qsoCount, 0);
  EXPECT_LT(blind.correctCount, blind.qsoCount) << "slips were asked for";
  EXPECT_GT(static_cast<double>(asking.correctCount) / static_cast<double>(asking.qsoCount),
            static_cast<double>(blind.correctCount) / static_cast<double>(blind.qsoCount));
}

// The replay takes everything of the run from its record, as the window's does: its contest, mode,
// difficulty and switches, its callers, its length, station and exchange, and what its operator did
// (robot options such as --asks), whatever the command line says now; and it plays exactly again.
TEST(VoxtrelSimTest, ReplayLastIsThePreviousRunAgainFromItsRecordAlone) {
  struct Row {
    const char* name;
    const char* run;
    const char* replay;
  };
  const std::vector<Row> rows{
      {"search and pounce", "--contest CQ-WW-SSB --mode search-and-pounce --difficulty beginner --minutes 2",
       " --contest CQ-WPX --mode run --minutes 30"},
      {"lifelike pile-up with a robot who asks",
       "--contest CQ-WW-SSB --mode pileup --lifelike --asks --copy-errors 0.1 --station K1ABC --minutes 2", ""},
      {"assisted NAQP from Hawaii",
       "--contest NAQP-SSB --assisted --station KH6ABC --exchange \"KEOLA HI\" --minutes 2", " --station DL1ABC"},
      {"assisted Sweepstakes", "--contest ARRL-SS-SSB --assisted --station K1ABC --exchange \"A 85 CT\" --minutes 3",
       ""},
  };
  // The review as the run claims it, less what makes each run its own (a replay names the run it replays).
  const auto figures = [](const std::string& out) {
    auto review = nlohmann::json::parse(out.substr(0, out.find('\n')));
    for (const char* own : {"runId", "startedAt", "endedAt", "replayOf"}) review.erase(own);
    return review;
  };
  for (const auto& row : rows) {
    testing::TempDir profile;
    const std::string in = "--profile " + profile.path().string() + " ";
    const Outcome original = runSim(in + row.run + " --question-seed 8");
    ASSERT_EQ(original.status, 0) << row.name << ": " << original.err;
    const auto served = servedAnswers(profile.path());
    const auto logged = qsoRows(profile.path());
    ASSERT_GT(logged.size(), 3U) << row.name;
    const Outcome replay = runSim(in + "--replay-last" + row.replay);
    ASSERT_EQ(replay.status, 0) << row.name << ": " << replay.err;
    EXPECT_EQ(figures(replay.out), figures(original.out)) << row.name;
    const auto all = qsoRows(profile.path());
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(logged.size()), all.end()), logged)
        << row.name;
    const auto allServed = servedAnswers(profile.path());
    ASSERT_EQ(allServed.size(), 2 * served.size()) << row.name;
    // The same callers in the same order, served from the record.
    for (std::size_t i = 0; i < served.size(); ++i) {
      const auto callOf = [](const std::string& line) { return line.substr(line.find("call=")); };
      EXPECT_EQ(callOf(allServed[served.size() + i]), callOf(served[i])) << row.name << " " << i;
    }
    EXPECT_NE(testing::readFile(profile / "log" / "latest.log").find("answerSource=\"recorded-replay\""),
              std::string::npos)
        << row.name;
  }
}

// A file where the profile's log folder belongs: the log goes to the run's scratch folder, as the
// program's goes to the temporary one, and the run completes.
TEST(VoxtrelSimTest, AFileWhereTheLogFolderBelongsDoesNotStopTheRun) {
  testing::TempDir profile;
  testing::writeFile(profile / "log", "not a folder");
  const training::TrainingRunReview review =
      reviewOf(runSim("--profile " + profile.path().string() + " --minutes 1 --question-seed 5"));
  EXPECT_GT(review.qsoCount, 0);
  EXPECT_EQ(testing::readFile(profile / "log"), "not a folder");
}

TEST(VoxtrelSimTest, AudioOutHoldsTheWholeRunWithTheCallersWhereTheyWereServed) {
  testing::TempDir profile;
  const auto wav = profile / "run.wav";
  reviewOf(
      runSim("--profile " + profile.path().string() + " --minutes 2 --question-seed 12 --audio-out " + wav.string()));
  const std::string bytes = testing::readFile(wav);
  ASSERT_GT(bytes.size(), 44U);
  ASSERT_EQ(bytes.substr(0, 4), "RIFF");
  const std::size_t samples = (bytes.size() - 44) / 2;
  EXPECT_EQ(samples, 2U * 60 * 24000);

  // Loudness in 50 ms windows; the quiet level is the bed alone.
  constexpr std::size_t kWindow = 1200;
  std::vector<double> loudness;
  for (std::size_t start = 0; start + kWindow <= samples; start += kWindow) {
    double sum = 0;
    for (std::size_t i = start; i < start + kWindow; ++i) {
      const auto low = static_cast<unsigned char>(bytes[44 + 2 * i]);
      const auto high = static_cast<unsigned char>(bytes[45 + 2 * i]);
      const double sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
      sum += sample * sample;
    }
    loudness.push_back(std::sqrt(sum / kWindow));
  }
  std::vector<double> sorted = loudness;
  std::sort(sorted.begin(), sorted.end());
  const double bed = sorted[sorted.size() / 10];
  EXPECT_GT(bed, 0.0) << "the bed plays under everything";
  const std::regex elapsed(R"(^\d+ (\d+) )");
  const auto served = servedAnswers(profile.path());
  ASSERT_GT(served.size(), 3U);
  for (const auto& answer : served) {
    std::smatch match;
    ASSERT_TRUE(std::regex_search(answer, match, elapsed));
    const auto at = static_cast<std::size_t>(std::stoll(match[1].str()) / 50);
    if (at >= loudness.size()) continue;                     // served as the time ran out
    const auto until = std::min(loudness.size(), at + 120);  // within 6 s
    EXPECT_TRUE(std::any_of(loudness.begin() + static_cast<std::ptrdiff_t>(at),
                            loudness.begin() + static_cast<std::ptrdiff_t>(until),
                            [&](double level) { return level > 3 * bed; }))
        << answer;
  }
}

}  // namespace
}  // namespace voxtrel
