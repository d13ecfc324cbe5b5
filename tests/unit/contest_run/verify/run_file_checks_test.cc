// SPDX-License-Identifier: GPL-3.0-or-later
// What a run file must be before it is replayed: signed by the installation that made it and unchanged
// since, its QSOs its own station's, and a challenge of a week that exists and has begun.
#include "contest_run/verify/run_file_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "contest_run/verify/weekly_challenge.h"
#include "support/temp_dir.h"

namespace voxtrel::contest_run {
namespace {

using namespace std::chrono;

// The week's challenge as its station played it: the week's settings, one QSO.
RunFile aChallengeRun() {
  // Settings, length and both seeds are taken from the week itself rather than written out, so the
  // file stays a true challenge run if the week's settings are ever drawn differently.
  const WeeklyChallenge week = weeklyChallenge("2026-W51");
  // The QSO's station is in lower case and the run's in upper case on purpose: the unchanged file
  // must still pass, so the comparison of the two cannot depend on case. The settled list is
  // present but empty, which differs from a run with no list at all.
  RunFile run{.programVersion = "0.1.0",
              .choices = {.contestId = week.choices.contestId,
                          .modeId = week.choices.modeId,
                          .difficultyId = week.choices.difficultyId,
                          .onAirSound = week.choices.onAirSound,
                          .worldVoices = week.choices.worldVoices,
                          .lifelikeCallers = week.choices.lifelikeCallers,
                          .assisted = week.choices.assisted},
              .minutes = week.minutes,
              .stationCallsign = "K1ABC",
              .questionSeed = week.questionSeed,
              .audioSeed = week.audioSeed,
              .challenge = week.week,
              .inputs = {{.atMs = 4000, .second = 4, .command = "SUBMIT", .call = "DL1XYZ", .marksBefore = 0}},
              .settled = std::vector<RunTimeline::Mark>{},
              .qsos = {{.utcInSeconds = 9,
                        .stationCallsign = "k1abc",
                        .callsign = "DL1XYZ",
                        .callsignCorrect = "DL1XYZ",
                        .exchange = "14",
                        .exchangeCorrect = "14"}}};
  // The review repeats the week and the contest id, so its metadata agrees with the run's own
  // members.
  run.review.metadata = {.runId = "r1", .choices = {.contestId = week.choices.contestId}, .challenge = week.week};
  // The score is only a claim here, since nothing in this test replays the run; the case that
  // raises it by 100 relies on the signature covering it.
  run.review.score = 3;
  return run;
}

// Noon on a Monday, the first day of ISO week 2027-W01. 2026-W51 (14 to 20 December) has therefore
// begun, while 2027-W02 starts on 11 January and has not. A fixed moment keeps the answers the
// same whenever the test is run.
const UtcTime kNow = UtcTime{sys_days{2027y / January / 4}} + hours{12};

TEST(RunFileChecksTest, TheKeyIsMadeOnceAndKeptForItsUserAlone) {
  testing::TempDir data;
  // The first call on an empty folder makes the key and writes it; later calls on the same folder
  // must read it back.
  const RunKey first = RunKey::inFolder(data.path());
  struct stat kept {};
  ASSERT_EQ(::stat((data / RunKey::kFileName).c_str(), &kept), 0);
  // The mask drops the file type bits that stat puts in the same field, leaving the permissions:
  // read and write for the owner, nothing for anybody else.
  EXPECT_EQ(kept.st_mode & 0777, 0600U);
  EXPECT_EQ(RunKey::inFolder(data.path()).publicKey(), first.publicKey()) << "the same key every time";
  testing::TempDir other;
  EXPECT_NE(RunKey::inFolder(other.path()).publicKey(), first.publicKey()) << "each installation its own";
  EXPECT_EQ(keyFingerprint(first.publicKey()).size(), 9U);
  // This overwrites the second folder's key file, so it has to follow the comparison above. A key
  // file that cannot be read must raise an error, not be quietly replaced by a new key.
  testing::writeFile(other / RunKey::kFileName, "not a key\n");
  EXPECT_THROW((void)RunKey::inFolder(other.path()), RunFileError);
}

TEST(RunFileChecksTest, AFileIsReplayedOnlyAsItsInstallationSignedIt) {
  testing::TempDir data, forger;
  const RunKey key = RunKey::inFolder(data.path());
  RunFile made = aChallengeRun();
  // Signing comes after the last change to the run, because the signature holds for the contents
  // at this moment.
  made.signWith(key);
  // The run goes through its text form first, so the signature must survive writing and reading.
  // An empty optional means nothing was found against it.
  EXPECT_EQ(runFileProblem(RunFile::decode(made.encode()), kNow), std::nullopt);

  struct Case {
    const char* what;
    std::function<void(RunFile&)> change;
    // Signed again by the forger's own key after the change, as anyone can.
    bool signedAgain;
    const char* says;
  };
  // Cases not signed again keep the old signature, or lose it, and must fail on that alone. Those
  // signed again carry a signature that fits their contents, so they must be stopped by what they
  // say: whose QSOs they hold, or which week they name.
  const std::vector<Case> cases{
      {"unsigned", [](RunFile& f) { f.signature.clear(); }, false, "not signed"},
      {"another call", [](RunFile& f) { f.stationCallsign = "W1FAKE"; }, false, "changed after it was made"},
      {"a typed call set right",
       [](RunFile& f) {
         f.qsos[0].callsign = "DL1XYZ";
         f.inputs[0].call = "DL1XY";
       },
       false, "changed after it was made"},
      {"a better claim", [](RunFile& f) { f.review.score += 100; }, false, "changed after it was made"},
      {"a key moved earlier",
       [](RunFile& f) {
         // The second is worked out again from the new moment, 4000 - 1500 = 2500 ms giving second
         // 2, so the two still agree and only the signature tells of the change.
         f.inputs[0].atMs -= 1500;
         f.inputs[0].second = f.inputs[0].atMs / 1000;
       },
       false, "changed after it was made"},
      {"another key in it", [&](RunFile& f) { f.publicKey = RunKey::inFolder(forger.path()).publicKey(); }, false,
       "changed after it was made"},
      {"renamed, its QSOs still his", [](RunFile& f) { f.stationCallsign = "W1FAKE"; }, true,
       "its QSOs were logged by K1ABC, not by its station W1FAKE"},
      {"a week to come", [](RunFile& f) { f.challenge = "2099-W01"; }, true,
       "not the challenge of 2099-W01: that week has not begun"},
      {"a 53rd week of a year of 52", [](RunFile& f) { f.challenge = "2027-W53"; }, true,
       "\"challenge\" is not an ISO week"},
      {"week 1 of year 0", [](RunFile& f) { f.challenge = "0000-W01"; }, true, "\"challenge\" is not an ISO week"},
      {"the week to come, a day early", [](RunFile& f) { f.challenge = "2027-W02"; }, true,
       "not the challenge of 2027-W02: that week has not begun"},
  };
  for (const auto& [what, change, again, says] : cases) {
    // Each case starts from a fresh reading of the signed file, so no change carries over into the
    // next.
    RunFile edited = RunFile::decode(made.encode());
    change(edited);
    // Refused by its reader, or by the checks before a replay: either way before any replay.
    std::optional<std::string> problem;
    // A week that does not exist is already refused while decoding, which throws; a week that has
    // not begun decodes well and comes back as a returned problem. Both end in the same variable.
    try {
      if (again) edited.signWith(RunKey::inFolder(forger.path()));
      problem = runFileProblem(RunFile::decode(edited.encode()), kNow);
    } catch (const RunFileError& refused) {
      problem = refused.what();
    }
    // Stops here when nothing was refused, since the next line dereferences the optional.
    ASSERT_TRUE(problem) << what;
    EXPECT_NE(problem->find(says), std::string::npos) << what << ": " << *problem;
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
