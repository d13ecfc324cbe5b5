// SPDX-License-Identifier: GPL-3.0-or-later
// Imported run files ranked under their week: the verified by the score they verify, ahead of those
// still waiting and those refused; files that are no run files ranked last with the reason.
#include "contest_run/verify/challenge_results.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/temp_dir.h"

namespace voxtrel::contest_run {
namespace {

// Makes imported runs in memory, ranks them with rankByWeek and checks the order of weeks, the
// order inside a week, the places and the text shown for each run. The last test works on a real
// folder instead: runFilesIn lists the candidates by name, and ImportedRun::read turns each into
// an entry, carrying a reason when the file is refused.
ImportedRun run(std::string call, std::string week, std::int64_t claimed, std::optional<RunVerification> verification) {
  // Braced initialisers are evaluated left to right, so the file name is built from call before
  // the next initialiser moves call away. The two must stay in this order.
  return {.file = call + ".voxtrel-run",
          .call = std::move(call),
          .week = std::move(week),
          .claimedScore = claimed,
          .verification = std::move(verification)};
}

std::vector<std::string> callsOf(const RankedWeek& week) {
  std::vector<std::string> calls;
  for (const auto& entry : week.runs) calls.push_back(entry.call);
  return calls;
}

TEST(ChallengeResultsTest, EachWeekRanksWhatVerifiedByItsCheckedScoreAheadOfClaims) {
  const auto verified = [](std::int64_t checked) { return RunVerification{.verified = true, .checkedScore = checked}; };
  // Claimed and checked scores are set against each other on purpose: K1ABC claims more than G4AAA
  // (900 against 800) but checks out lower (700 against 780).
  const auto ranked = rankByWeek({
      run("K1ABC", "2026-W51", 900, verified(700)),
      run("DL1XX", "2026-W51", 2000, RunVerification{.reason = "diverged at 1,000 ms: …", .checkedScore = 500}),
      run("G4AAA", "2026-W51", 800, verified(780)),
      run("JA1ZZ", "2026-W51", 5000, std::nullopt),
      run("W1OLD", "2026-W50", 100, verified(100)),
      run("F5NOW", "", 300, verified(300)),
  });
  ASSERT_EQ(ranked.size(), 3U);
  EXPECT_EQ(ranked[0].week, "2026-W51");
  // Verified runs come first by checked score, 780 then 700. JA1ZZ, still waiting, follows in
  // spite of its claim of 5000, and the refused DL1XX is last with its claim of 2000.
  EXPECT_EQ(callsOf(ranked[0]), (std::vector<std::string>{"G4AAA", "K1ABC", "JA1ZZ", "DL1XX"}))
      << "a higher claim does not rank a run above one that verified";
  EXPECT_EQ(ranked[1].week, "2026-W50");
  EXPECT_EQ(ranked[2].week, "") << "runs that were no challenge come last";
  EXPECT_EQ(verificationText(ranked[0].runs[0]), "verified");
  EXPECT_EQ(verificationText(ranked[0].runs[2]), "verifying");
  EXPECT_EQ(verificationText(ranked[0].runs[3]), "diverged at 1,000 ms: …");
}

TEST(ChallengeResultsTest, EachCallIsRankedOnceAndWhatAFileCannotHideIsMarkedAndNotRanked) {
  const auto verified = [](std::int64_t checked) { return RunVerification{.verified = true, .checkedScore = checked}; };
  const auto sent = [&](std::string call, std::int64_t checked, std::string key, std::string inputs,
                        std::string pace = {}) {
    // The claim is set equal to the checked score, so the score compared below also tells which of
    // a call's several runs was kept.
    ImportedRun imported = run(std::move(call), "2026-W51", checked, verified(checked));
    imported.key = std::move(key);
    imported.inputs = std::move(inputs);
    imported.pace = std::move(pace);
    return imported;
  };
  // Differs from K1ABC in case, in key and in its verdict. It still counts towards that call: both
  // lines show three runs sent and both name the two keys.
  ImportedRun otherKey = sent("k1abc", 0, "9999-0000", "i4");
  otherKey.verification = RunVerification{.reason = "diverged at 3,000 ms: …"};
  const auto ranked = rankByWeek({
      sent("K1ABC", 700, "aaaa-0001", "i1"),
      sent("K1ABC", 900, "aaaa-0001", "i2"),
      sent("G4AAA", 800, "bbbb-0002", "copied"),
      sent("W1FAKE", 850, "cccc-0003", "copied"),
      sent("R0BOT", 2000, "dddd-0004", "i3", "faster than a person: Enter 120 ms after …"),
      otherKey,
      sent("DL1XX", 600, "eeee-0005", "i5"),
  });
  ASSERT_EQ(ranked.size(), 1U);
  struct Line {
    std::string call;
    // Empty for a run that is listed but holds no place in the ranking.
    std::optional<std::size_t> place;
    std::size_t runsSent;
    std::int64_t score;
    std::string says;
  };
  std::vector<Line> lines;
  for (const auto& entry : ranked[0].runs)
    lines.push_back({entry.call, entry.place, entry.runsSent, entry.claimedScore, verificationText(entry)});
  // The keys stand in sorted order, not in the order sent: 9999-0000 arrives after aaaa-0001 but
  // is named first.
  const std::string twoKeys = "two keys for K1ABC: 9999-0000, aaaa-0001";
  // Seven runs give six lines, since the 700 of K1ABC gives way to its 900. Marked runs use up no
  // place, so DL1XX is second with 600 although 2000, 850 and 800 are listed below it. Those three
  // follow by score, and the refused run ends the list.
  const std::vector<Line> expected{
      {"K1ABC", 1, 3, 900, "verified; " + twoKeys},
      {"DL1XX", 2, 1, 600, "verified"},
      {"R0BOT", std::nullopt, 1, 2000, "verified; faster than a person: Enter 120 ms after …"},
      {"W1FAKE", std::nullopt, 1, 850, "verified; same run as G4AAA"},
      {"G4AAA", std::nullopt, 1, 800, "verified; same run as W1FAKE"},
      {"k1abc", std::nullopt, 3, 0, "diverged at 3,000 ms: …; " + twoKeys},
  };
  // Must stop the test on a mismatch, because the loop indexes both vectors by the length of
  // expected.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t at = 0; at < expected.size(); ++at) {
    EXPECT_EQ(lines[at].call, expected[at].call) << at;
    EXPECT_EQ(lines[at].place, expected[at].place) << lines[at].call;
    EXPECT_EQ(lines[at].runsSent, expected[at].runsSent) << lines[at].call;
    EXPECT_EQ(lines[at].score, expected[at].score) << lines[at].call;
    EXPECT_EQ(lines[at].says, expected[at].says) << lines[at].call;
  }
}

TEST(ChallengeResultsTest, AFolderGivesItsRunFilesAndAFileThatIsNoRunIsRefusedWithItsReason) {
  testing::TempDir folder;
  // Created with b ahead of a, so the order expected below comes from runFilesIn. Each temporary
  // stream closes at the end of its statement, so the contents are written before the folder is
  // listed.
  for (const char* name : {"b.voxtrel-run", "a.voxtrel-run", "notes.txt"}) std::ofstream(folder.path() / name) << "{}";
  // A folder with the right ending is still no candidate; the counts of two and later five leave
  // it out.
  std::filesystem::create_directory(folder.path() / "inner.voxtrel-run");
  const auto files = runFilesIn(folder.path());
  ASSERT_EQ(files.size(), 2U);
  EXPECT_EQ(files[0].filename(), "a.voxtrel-run");
  EXPECT_EQ(files[1].filename(), "b.voxtrel-run");
  const ImportedRun notARun = ImportedRun::read(files[0]);
  ASSERT_TRUE(notARun.verification);
  EXPECT_FALSE(notARun.verification->verified);
  EXPECT_FALSE(notARun.verification->reason.empty());
  // With no call to be had from the contents, the entry goes by its file name.
  EXPECT_EQ(notARun.call, "a.voxtrel-run");
  const ImportedRun missing = ImportedRun::read(folder.path() / "gone.voxtrel-run");
  ASSERT_TRUE(missing.verification);
  EXPECT_FALSE(missing.verification->reason.empty());

  // What is no regular file is named with its reason, never passed over, nor waited on.
  ASSERT_EQ(::mkfifo((folder.path() / "c-fifo.voxtrel-run").c_str(), 0600), 0);
  // Reading /dev/zero never reaches an end, so a read that waited for one would hang here.
  std::filesystem::create_symlink("/dev/zero", folder.path() / "d-device.voxtrel-run");
  std::filesystem::create_symlink(folder.path() / "nowhere", folder.path() / "e-broken.voxtrel-run");
  const auto all = runFilesIn(folder.path());
  // The two plain files plus the pipe and the two links. Sorted by name, the three odd ones sit at
  // index 2 and above, where the loop starts.
  ASSERT_EQ(all.size(), 5U);
  for (std::size_t at = 2; at < all.size(); ++at) {
    const ImportedRun named = ImportedRun::read(all[at]);
    ASSERT_TRUE(named.verification) << all[at];
    EXPECT_FALSE(named.verification->verified);
    EXPECT_EQ(named.call, all[at].filename().string());
    EXPECT_FALSE(named.verification->reason.empty()) << all[at];
  }
  // A name that would turn the line it is shown on is shown, not obeyed.
  EXPECT_EQ(ImportedRun::refused(folder.path() / "\u202Enur-rexotv.K1ABC\nverified", "x").call,
            "\xEF\xBF\xBDnur-rexotv.K1ABC\xEF\xBF\xBDverified");
}

}  // namespace
}  // namespace voxtrel::contest_run
