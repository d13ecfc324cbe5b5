// SPDX-License-Identifier: GPL-3.0-or-later
// A finished run's log taken away from the review: where the user says, whole or not at all.
#include "app/flows/run_log_export.h"

#include <gtest/gtest.h>

#include "platform/json_file_preferences_store.h"
#include "support/answered_save_dialog.h"
#include "support/loaded_dxcc.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::app {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::runTask;

// Exports a stored run through exportRunLog and checks what lands on disk, or that nothing does.
// The fixture fills a fresh database in a temporary folder with three QSOs of run-1. A test then
// sets the answer of a scripted save dialog, drives the export to its end on the loop, and reads
// back the file, the proposed name or the exception's text. A cancel comes back as an empty
// optional, a refusal or failed write as std::runtime_error.
class RunLogExportTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  RunLogExportTest() {
    settings.setStationCallsign("DL1ABC");
    // K1ABC stands twice, so the run holds a duplicate: it is the third row and is expected in the
    // log as serial 003.
    for (const char* call : {"K1ABC", "JA1XYZ", "K1ABC"}) {
      (void)runTask(loop, database->insertQso({.utcInSeconds = 30,
                                               .runId = "run-1",
                                               .stationCallsign = "DL1ABC",
                                               .callsign = call,
                                               .callsignCorrect = call,
                                               .exchange = "14",
                                               .exchangeCorrect = "14"}));
    }
  }

  // Only the metadata is filled; the QSOs are found in the database by runId, so the two must
  // agree. The start date also shows in the proposed file name.
  training::TrainingRunReview review() const {
    training::TrainingRunReview run;
    run.metadata = {
        .runId = "run-1", .choices = {.contestId = "CQ-WPX"}, .startedAt = *parseIsoDateTime("2026-03-01T09:00:00Z")};
    return run;
  }

  // The last argument names the folder that counts as the program's own, where no export may land.
  // An exception thrown in the export comes out of runTask here, which the refusal tests rely on.
  std::optional<fs::path> exportAs(LogFileFormat format) {
    return runTask(loop, exportRunLog(*database, voxtrel::testing::loadedDxcc(), settings, dialog, review(), format,
                                      {folder / "own"}));
  }

  // Must stay the first member: the initializers below build their paths from it, and it is
  // destroyed last, after the database and the store that keep files in it.
  voxtrel::testing::TempDir folder;
  std::unique_ptr<db::AppDatabase> database = db::AppDatabase::atPath(folder / "history.sqlite");
  std::unique_ptr<platform::JsonFilePreferencesStore> store =
      platform::JsonFilePreferencesStore::load(folder / "config").store;
  // Built from *store, so it has to be declared after it.
  settings::AppSettings settings{*store};
  voxtrel::testing::AnsweredSaveDialog dialog;
};

TEST_F(RunLogExportTest, TheFileHoldsEveryQsoOfTheRunWithWhatTheStationSent) {
  // The test does not make the exports folder itself, so a missing parent must not stop the
  // export.
  dialog.answer = folder / "exports" / "wpx.log";
  EXPECT_EQ(exportAs(LogFileFormat::cabrillo), dialog.answer);
  EXPECT_EQ(dialog.proposed, "CQ-WPX-SSB-2026-03-01.log");
  EXPECT_EQ(dialog.titles.back(), "Export Cabrillo log");
  const std::string cabrillo = voxtrel::testing::readFile(*dialog.answer);
  EXPECT_NE(cabrillo.find("2026-03-01 0900 DL1ABC        59  001    K1ABC"), std::string::npos) << cabrillo;
  // The serial tells this line from the first K1ABC line, which carries 001.
  EXPECT_NE(cabrillo.find("59  003    K1ABC"), std::string::npos) << "the duplicate is logged too";

  dialog.answer = folder / "exports" / "wpx.adi";
  EXPECT_EQ(exportAs(LogFileFormat::adif), dialog.answer);
  EXPECT_EQ(dialog.proposed, "CQ-WPX-SSB-2026-03-01.adi");
  EXPECT_EQ(dialog.titles.back(), "Export ADIF log");
  // ADIF writes a value's length in its tag: JA1XYZ has 6 characters.
  EXPECT_NE(voxtrel::testing::readFile(*dialog.answer).find("<CALL:6>JA1XYZ"), std::string::npos);
}

TEST_F(RunLogExportTest, ACancelWritesNothingAndAFailureLeavesNoPartialFile) {
  dialog.answer.reset();
  EXPECT_FALSE(exportAs(LogFileFormat::adif).has_value());
  // A folder where the file should go: the write fails and nothing is left beside it.
  fs::create_directories(folder / "taken" / "run.log");
  dialog.answer = folder / "taken" / "run.log";
  EXPECT_THROW((void)exportAs(LogFileFormat::cabrillo), std::runtime_error);
  // The one entry is the folder run.log itself; a temporary file left beside it would make the
  // count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "taken"), fs::directory_iterator()), 1);
}

// What is not a user's document is never replaced: the program's own files, a link, a device.
TEST_F(RunLogExportTest, AnExportNeverReplacesWhatIsNotTheUsersDocument) {
  fs::create_directories(folder / "own" / "db");
  voxtrel::testing::writeFile(folder / "own" / "db" / "history.sqlite", "keep");
  voxtrel::testing::writeFile(folder / "elsewhere.txt", "keep");
  fs::create_symlink(folder / "elsewhere.txt", folder / "link.log");
  // The reason is a part of the expected message, so a target refused on other grounds fails the
  // test too.
  struct Case {
    fs::path target;
    const char* reason;
  };
  const Case cases[] = {{folder / "own" / "db" / "history.sqlite", "inside Voxtrel's own folder"},
                        {folder / "link.log", "is a symbolic link"},
                        {"/dev/null", "not a regular file"},
                        {folder / "elsewhere.txt" / "run.log", "is not a folder"}};
  for (const auto& [target, reason] : cases) {
    dialog.answer = target;
    try {
      (void)exportAs(LogFileFormat::cabrillo);
      // Reached only when the export did not throw.
      ADD_FAILURE() << target << " was written";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(voxtrel::testing::readFile(folder / "own" / "db" / "history.sqlite"), "keep");
  // This file is both the link's target and the false parent folder of the last case, so one check
  // covers writing through either.
  EXPECT_EQ(voxtrel::testing::readFile(folder / "elsewhere.txt"), "keep");
  EXPECT_TRUE(fs::is_symlink(folder / "link.log"));
}

// What the station sent is what the QSO row kept, not what today's settings would send.
TEST_F(RunLogExportTest, TheSentExchangeIsTheOneTheRowKept) {
  settings.setContestId("CQ-WW-SSB");
  // Today's zone is 14 while the row keeps 15, so the number in the exported line shows which of
  // the two was used.
  settings.setStationExchangeValue("CQ-WW-SSB", "cqZone", "14");
  (void)runTask(loop, database->insertQso({.utcInSeconds = 30,
                                           .runId = "run-ww",
                                           .stationCallsign = "DL1ABC",
                                           .callsign = "K1ABC",
                                           .callsignCorrect = "K1ABC",
                                           .exchange = "5",
                                           .exchangeCorrect = "5",
                                           .exchangeSent = "15"}));
  training::TrainingRunReview ww = review();
  ww.metadata.runId = "run-ww";
  ww.metadata.choices.contestId = "CQ-WW-SSB";
  dialog.answer = folder / "ww.log";
  (void)runTask(
      loop, exportRunLog(*database, voxtrel::testing::loadedDxcc(), settings, dialog, ww, LogFileFormat::cabrillo, {}));
  const std::string cabrillo = voxtrel::testing::readFile(folder / "ww.log");
  // Sent is the row's 15, not the settings' 14; the received 5 is written with two digits as 05.
  EXPECT_NE(cabrillo.find("DL1ABC        59  15     K1ABC         59  05\r\n"), std::string::npos) << cabrillo;
}

TEST_F(RunLogExportTest, ARunWithoutQsosHasNothingToExport) {
  training::TrainingRunReview empty = review();
  // No row carries this runId, although the database holds the QSOs of run-1.
  empty.metadata.runId = "run-without-qsos";
  dialog.answer = folder / "empty.log";
  try {
    (void)runTask(loop, exportRunLog(*database, voxtrel::testing::loadedDxcc(), settings, dialog, empty,
                                     LogFileFormat::cabrillo, {}));
    ADD_FAILURE() << "an empty log was written";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Nothing to export: the run logged no QSO");
  }
  EXPECT_FALSE(fs::exists(folder / "empty.log"));
}

}  // namespace
}  // namespace voxtrel::app
