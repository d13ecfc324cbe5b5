// SPDX-License-Identifier: GPL-3.0-or-later
// The results' folder: each imported file read once, a run file's very bytes kept as the copy that is
// verified, and the index of what was imported read back as it was written.
#include "contest_run/verify/results_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/claimed_run_file.h"
#include "support/temp_dir.h"

namespace voxtrel::contest_run {
namespace {

using testing::readFile;
using testing::writeFile;
using testing::claimedRunFile;

// The store is driven through its whole cycle here and below: keep reads a file and returns its
// entry, save writes the entries to the index, and load gives them back in a later store on the
// same folder.
TEST(ResultsStoreTest, ARunFileIsKeptAsTheBytesReadWhateverTheFileBecomesAfter) {
  testing::TempDir folder;
  ResultsStore store(folder / "results");
  const auto shared = folder / "K1ABC.voxtrel-run";
  writeFile(shared, claimedRunFile("K1ABC", 900));
  // Has to come before the overwrite below: the claim, the copy and the digest must all stem from
  // this one reading.
  const ResultEntry kept = store.keep(shared);
  // Overwritten by its sender (or anyone) once it was read.
  writeFile(shared, claimedRunFile("N0BODY", 50000));

  EXPECT_TRUE(kept.copied);
  EXPECT_FALSE(kept.run.verification) << "waits for its verification";
  EXPECT_EQ(kept.run.call, "K1ABC");
  EXPECT_EQ(kept.run.claimedScore, 900);
  EXPECT_EQ(kept.run.file, shared);
  // The copy is found by the entry's id and not by the name of the shared file, and it must match
  // byte for byte.
  EXPECT_EQ(readFile(store.copyOf(kept.run.id)), claimedRunFile("K1ABC", 900));
  EXPECT_EQ(kept.digest.size(), 64U) << "a SHA-256 in hex";
}

TEST(ResultsStoreTest, WhatIsNoRunFileIsRefusedAsItIsReadAndNoCopyIsKept) {
  testing::TempDir folder;
  ResultsStore store(folder / "results");
  writeFile(folder / "note.voxtrel-run", "Sked with G4AAA on 14.250\n");
  std::string otherForm = claimedRunFile("W1AW", 5);
  // The searched text is 18 characters long, the count that replace swaps out. Were it missing
  // from the claimed file, replace would throw and the test would fail instead of passing on an
  // unchanged file.
  otherForm.replace(otherForm.find(R"("formatVersion": 1)"), 18, R"("formatVersion": 2)");
  writeFile(folder / "other.voxtrel-run", otherForm);
  ASSERT_EQ(::mkfifo((folder / "pipe.voxtrel-run").c_str(), 0600), 0);
  struct Case {
    std::string name;
    const char* says;
    // Whether the contents were read at all, which decides if the entry has a digest. A refused
    // file can still have one.
    bool read;
  };
  const std::vector<Case> cases{
      {"note.voxtrel-run", "Not a Voxtrel run file", true},
      {"other.voxtrel-run", "in a form this version does not read", true},
      // Never waited on: nobody may ever write into it.
      {"pipe.voxtrel-run", "not a regular file", false},
      {"gone.voxtrel-run", "", false},
  };
  for (const auto& [name, says, read] : cases) {
    const ResultEntry entry = store.keep(folder / name);
    ASSERT_TRUE(entry.run.verification) << name;
    EXPECT_FALSE(entry.run.verification->verified) << name;
    EXPECT_NE(entry.run.verification->reason.find(says), std::string::npos) << entry.run.verification->reason;
    EXPECT_FALSE(entry.copied) << name;
    // copyOf gives a path for a refused entry too, so the file itself has to be looked for.
    EXPECT_FALSE(std::filesystem::exists(store.copyOf(entry.run.id))) << name;
    // Holds both ways: the note and the other form were read and have a digest, the pipe and the
    // missing file have none.
    EXPECT_EQ(entry.digest.empty(), !read) << name;
  }
}

TEST(ResultsStoreTest, TheIndexIsReadBackAsWrittenAndNewEntriesNeverTakeAnOldNumber) {
  testing::TempDir folder;
  const auto results = folder / "results";
  std::vector<ResultEntry> entries;
  {
    // The inner block ends this store before a second one opens the folder, so what is read back
    // can only come from disk.
    ResultsStore store(results);
    for (const char* call : {"K1ABC", "G4AAA", "DL1XX"}) {
      writeFile(folder / (std::string(call) + ".voxtrel-run"), claimedRunFile(call, 100));
      entries.push_back(store.keep(folder / (std::string(call) + ".voxtrel-run")));
    }
    // The three entries cover different verdicts: verified, diverged with a checked score, and
    // cancelled. Each has to survive the index with its flags and its reason.
    entries[0].run.verification = RunVerification{.verified = true, .checkedScore = 96};
    entries[1].run.verification = RunVerification{.reason = "diverged at 1,000 ms: …", .checkedScore = 40};
    entries[2].cancelled = true;
    entries[2].run.verification = RunVerification{.reason = "not verified: the import was cancelled"};
    store.save(entries);
  }
  // A copy an import cut off before its entry was written.
  writeFile(results / "runs" / "77.voxtrel-run", claimedRunFile("W1AW", 1));

  ResultsStore again(results);
  // Loading also clears out copies that no entry names, which is why 77 is gone afterwards while
  // the copy of the first entry remains.
  const auto read = again.load();
  ASSERT_EQ(read.size(), 3U);
  for (std::size_t k = 0; k < read.size(); ++k) {
    EXPECT_EQ(read[k].run.id, entries[k].run.id);
    EXPECT_EQ(read[k].run.call, entries[k].run.call);
    EXPECT_EQ(read[k].run.file, entries[k].run.file);
    EXPECT_EQ(read[k].digest, entries[k].digest);
    EXPECT_EQ(read[k].copied, entries[k].copied);
    EXPECT_EQ(read[k].cancelled, entries[k].cancelled);
    ASSERT_TRUE(read[k].run.verification);
    EXPECT_EQ(read[k].run.verification->verified, entries[k].run.verification->verified);
    EXPECT_EQ(read[k].run.verification->reason, entries[k].run.verification->reason);
    EXPECT_EQ(read[k].run.verification->checkedScore, entries[k].run.verification->checkedScore);
  }
  EXPECT_FALSE(std::filesystem::exists(results / "runs" / "77.voxtrel-run")) << "no entry names it";
  EXPECT_TRUE(std::filesystem::exists(again.copyOf(entries[0].run.id)));
  writeFile(folder / "W1AW.voxtrel-run", claimedRunFile("W1AW", 1));
  // Copies are filed by id, so a number used again would put a new run's bytes where an older
  // entry looks for its own. Numbering therefore goes on above the ids that were loaded.
  EXPECT_GT(again.keep(folder / "W1AW.voxtrel-run").run.id, entries[2].run.id);
}

TEST(ResultsStoreTest, AnIndexThatCannotBeReadIsPutAsideNotOverwritten) {
  testing::TempDir folder;
  const auto results = folder / "results";
  std::filesystem::create_directories(results);
  // Well-formed JSON with the expected format name; what cannot be read is the entry, whose id is
  // a word and whose other fields are absent.
  writeFile(results / "index.json", R"({"format":"voxtrel-results","entries":[{"id":"one"}]})");
  ResultsStore store(results);
  // The exception comes with the index already moved to index.json.unreadable, its text unchanged,
  // so a later save finds no old index under that name to overwrite.
  EXPECT_THROW((void)store.load(), ResultsStoreError);
  EXPECT_FALSE(std::filesystem::exists(results / "index.json"));
  EXPECT_EQ(readFile(results / "index.json.unreadable"), R"({"format":"voxtrel-results","entries":[{"id":"one"}]})");
}

}  // namespace
}  // namespace voxtrel::contest_run
