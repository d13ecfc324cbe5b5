// SPDX-License-Identifier: GPL-3.0-or-later
// Run files imported into Results: read once and verified from the copy of what was read, kept with their
// verdicts from one session to the next, stopped by Cancel, each file once, until removed.
#include "contest_run/verify/imported_results.h"

#include <gtest/gtest.h>

#include "contest_run/verify/run_file.h"
#include "support/claimed_run_file.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {

using namespace std::chrono_literals;
using testing::readFile;
using testing::writeFile;
using testing::claimedRunFile;

// Verifies what it is handed as the simulator would: it reads the file then, a second of work later says
// what it found. Each call verified is noted.
struct FakeVerifier {
  std::vector<std::string> verified;
  std::function<void()> onStart;

  async::Task<RunVerification> verify(std::filesystem::path file) {
    if (onStart) onStart();
    const RunFile run = RunFile::decode(readFile(file));
    co_await async::sleep(1s);
    verified.push_back(run.stationCallsign);
    co_return RunVerification{.verified = true, .checkedScore = run.review.score};
  }
};

class ImportedResultsTest : public testing::VirtualLoopTest {
 protected:
  std::unique_ptr<ImportedResults> session() {
    return std::make_unique<ImportedResults>(
        folder / "results", [this](std::filesystem::path file) { return verifier.verify(std::move(file)); });
  }

  std::filesystem::path shared(const std::string& name, const std::string& text) {
    writeFile(folder / name, text);
    return folder / name;
  }

  // Until every file is read and every run verified.
  void settle() {
    do {
      ASSERT_TRUE(loop.runUntilQuiet());
    } while (loop.advanceToNextTimer());
  }

  static std::vector<std::string> verdictsOf(const ImportedResults& results) {
    std::vector<std::string> verdicts;
    for (const auto& [id, entry] : results.entries())
      verdicts.push_back(entry.run.call + ": " + verificationText(entry.run));
    return verdicts;
  }

  testing::TempDir folder;
  FakeVerifier verifier;
};

TEST_F(ImportedResultsTest, AFileOverwrittenOnceItWasReadIsVerifiedAsItWasRead) {
  const auto file = shared("K1ABC.voxtrel-run", claimedRunFile("K1ABC", 900));
  verifier.onStart = [&] { writeFile(file, claimedRunFile("N0BODY", 50000)); };
  auto results = session();
  results->importFiles({file});
  settle();
  EXPECT_EQ(verifier.verified, (std::vector<std::string>{"K1ABC"})) << "the bytes verified are the bytes shown";
  EXPECT_EQ(verdictsOf(*results), (std::vector<std::string>{"K1ABC: verified"}));
  EXPECT_EQ(results->entries().begin()->second.run.claimedScore, 900);
}

TEST_F(ImportedResultsTest, WhatWasImportedComesBackWithItsVerdictsAndARunLeftUnverifiedIsVerifiedThen) {
  {
    auto results = session();
    results->importFiles({shared("K1ABC.voxtrel-run", claimedRunFile("K1ABC", 900)), shared("note.txt", "a note"),
                          shared("G4AAA.voxtrel-run", claimedRunFile("G4AAA", 800))});
    settle();
    // The program ends while the third is being verified.
    results->importFiles({shared("DL1XX.voxtrel-run", claimedRunFile("DL1XX", 700))});
    ASSERT_TRUE(loop.runUntilQuiet());
  }
  // The verification under way then ends with nobody to take its verdict.
  settle();
  verifier.verified.clear();

  auto results = session();
  results->open();
  settle();
  ASSERT_TRUE(results->loaded());
  EXPECT_EQ(verdictsOf(*results),
            (std::vector<std::string>{"K1ABC: verified", "note.txt: Not a Voxtrel run file: a syntax error at byte 1",
                                      "G4AAA: verified", "DL1XX: verified"}));
  EXPECT_EQ(verifier.verified, (std::vector<std::string>{"DL1XX"})) << "only the one left without a verdict";
  EXPECT_FALSE(results->progress().busy());
}

TEST_F(ImportedResultsTest, CancelLeavesTheRunsNotVerifiedMarkedSoAndImportedAgainTheyAreVerified) {
  auto results = session();
  const auto second = shared("G4AAA.voxtrel-run", claimedRunFile("G4AAA", 800));
  results->importFiles({shared("K1ABC.voxtrel-run", claimedRunFile("K1ABC", 900)), second,
                        shared("DL1XX.voxtrel-run", claimedRunFile("DL1XX", 700))});
  ASSERT_TRUE(loop.runUntilQuiet());
  ASSERT_TRUE(results->progress().verifying());
  results->cancel();
  EXPECT_FALSE(results->progress().busy());
  settle();
  EXPECT_EQ(verifier.verified, (std::vector<std::string>{"K1ABC"})) << "only the one under way";
  EXPECT_EQ(verdictsOf(*results),
            (std::vector<std::string>{"K1ABC: verified", std::string("G4AAA: ") + ImportedResults::kCancelled,
                                      std::string("DL1XX: ") + ImportedResults::kCancelled}));
  results->importFiles({second});
  settle();
  EXPECT_EQ(verifier.verified, (std::vector<std::string>{"K1ABC", "G4AAA"}));
  EXPECT_EQ(results->entries().size(), 3U) << "imported again, the same entry";
}

TEST_F(ImportedResultsTest, EachFileIsOneEntryUntilItIsRemovedWithItsCopy) {
  auto results = session();
  const std::string run = claimedRunFile("K1ABC", 900);
  // The same run under two names is one run; two notes of the same words are two files.
  results->importFiles({shared("a.voxtrel-run", run), shared("b.voxtrel-run", run), shared("n1.txt", "a note"),
                        shared("n2.txt", "a note")});
  settle();
  results->importFiles({folder / "n1.txt"});
  settle();
  EXPECT_EQ(verdictsOf(*results),
            (std::vector<std::string>{"K1ABC: verified", "n1.txt: Not a Voxtrel run file: a syntax error at byte 1",
                                      "n2.txt: Not a Voxtrel run file: a syntax error at byte 1"}));
  EXPECT_EQ(verifier.verified.size(), 1U);
  const auto runs = folder / "results" / "runs";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runs), {}), 1);

  results->remove({results->entries().begin()->first});
  settle();
  EXPECT_EQ(verdictsOf(*results),
            (std::vector<std::string>{"n1.txt: Not a Voxtrel run file: a syntax error at byte 1",
                                      "n2.txt: Not a Voxtrel run file: a syntax error at byte 1"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runs), {}), 0);
  results.reset();
  auto again = session();
  again->open();
  settle();
  EXPECT_EQ(again->entries().size(), 2U);
}

}  // namespace
}  // namespace voxtrel::contest_run
