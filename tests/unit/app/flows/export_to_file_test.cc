// SPDX-License-Identifier: GPL-3.0-or-later
// Something taken away in a file of the user's: what is made for it, and when, and what is written.
#include "app/flows/export_to_file.h"

#include <gtest/gtest.h>

#include "support/answered_save_dialog.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::app {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::runTask;

class ExportToFileTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  voxtrel::testing::TempDir folder;
  voxtrel::testing::AnsweredSaveDialog dialog;
};

// The text is made only for a target the export may write, so a cancel or a refused file reads nothing,
// and a text that cannot be made leaves nothing behind.
TEST_F(ExportToFileTest, TheTextIsMadeOnlyOnceTheFileIsChosenAndAllowed) {
  fs::create_directories(folder / "own");
  struct Case {
    const char* name;
    std::optional<fs::path> answer;
    bool textFails;
    const char* error;  // empty when it is written
    bool made;
  };
  const Case cases[] = {
      {"a cancel", std::nullopt, false, "", false},
      {"a file in the program's own folder", folder / "own" / "log.txt", false, "inside Voxtrel's own folder", false},
      {"a text that cannot be made", folder / "broken.txt", true, "no QSO", true},
      {"a file of the user's", folder / "log.txt", false, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.answer = c.answer;
    int made = 0;
    ExportText text = [&made, fails = c.textFails]() -> async::Task<std::string> {
      ++made;
      if (fails) throw std::runtime_error("no QSO");
      co_return "QSO";
    };
    try {
      const auto written =
          runTask(loop, exportToFile(dialog, "Export log", "log.txt", {folder / "own"}, std::move(text)));
      EXPECT_STREQ(c.error, "") << "written where it must not be";
      EXPECT_EQ(written, c.answer);
      if (written) {
        EXPECT_EQ(voxtrel::testing::readFile(*written), "QSO");
      }
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
      EXPECT_NE(*c.error, '\0') << error.what();
      EXPECT_FALSE(fs::exists(*c.answer));
    }
    EXPECT_EQ(made, c.made ? 1 : 0);
  }
  EXPECT_EQ(dialog.titles, std::vector<std::string>(4, "Export log"));
  EXPECT_EQ(dialog.proposed, "log.txt");
}

}  // namespace
}  // namespace voxtrel::app
