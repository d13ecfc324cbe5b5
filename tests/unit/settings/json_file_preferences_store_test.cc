/*
 * Tests the preferences store that keeps its values in memory and writes them to settings.json
 * through the event loop. A set is visible to get at once, but it reaches the disk only while the
 * loop runs, so tests that look at the file first run whenPersisted to its end. The remaining
 * tests damage the file or block its path, and check that the user's data is neither lost nor
 * overwritten.
 */
#include "platform/json_file_preferences_store.h"

#include <gtest/gtest.h>

#include "logging/app_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::platform {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::readFile;
using voxtrel::testing::runTask;
using voxtrel::testing::TempDir;
using voxtrel::testing::writeFile;

class JsonFilePreferencesStoreTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // The logger has to write to the console, because the tests read its messages by capturing
  // standard output.
  JsonFilePreferencesStoreTest() { logging::installLogger(logging::AppLogger::consoleOnly()); }

  // Captures only what is logged during loading. Each call replaces logOutput, so check it before
  // loading again.
  std::unique_ptr<JsonFilePreferencesStore> load() {
    ::testing::internal::CaptureStdout();
    auto store = JsonFilePreferencesStore::load(folder.path());
    logOutput = ::testing::internal::GetCapturedStdout();
    return store;
  }

  TempDir folder;
  std::string logOutput;
};

TEST_F(JsonFilePreferencesStoreTest, AllFiveKindsSurviveARestart) {
  {
    auto store = load();
    store->set("b", true);
    store->set("i", std::int64_t{120});
    store->set("r", 1.0);
    store->set("t", std::string("DL1ABC"));
    store->set("l", std::vector<std::string>{"{\"x\":1}", ""});
    store->set("gone", std::string("x"));
    store->remove("gone");
    // Must finish before the block ends and the store is destroyed; otherwise the second load
    // could find an older file or none.
    runTask(loop, store->whenPersisted());
  }
  auto store = load();
  EXPECT_EQ(store->get("b"), PreferenceValue(true));
  EXPECT_EQ(store->get("i"), PreferenceValue(std::int64_t{120}));
  // A whole-numbered real has to come back as a real, not as the integer 1, so the file must keep
  // the two kinds apart.
  EXPECT_EQ(store->get("r"), PreferenceValue(1.0));
  EXPECT_EQ(store->get("t"), PreferenceValue(std::string("DL1ABC")));
  EXPECT_EQ(store->get("l"), PreferenceValue(std::vector<std::string>{"{\"x\":1}", ""}));
  EXPECT_FALSE(store->get("gone").has_value());
  EXPECT_FALSE(fs::exists(folder / "settings.json.tmp"));
}

TEST_F(JsonFilePreferencesStoreTest, ReadsComeFromMemoryBeforeTheWriteLands) {
  auto store = load();
  store->set("k", std::string("first"));
  store->set("k", std::string("second"));
  EXPECT_EQ(store->get("k"), PreferenceValue(std::string("second")));
  runTask(loop, store->whenPersisted());
  EXPECT_NE(readFile(folder / "settings.json").find("second"), std::string::npos);
}

TEST_F(JsonFilePreferencesStoreTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  // Three ways to be unusable: broken JSON, valid JSON that is not an object, and an empty file.
  for (const char* content : {"{ not json", "[1, 2]", ""}) {
    writeFile(folder / "settings.json", content);
    // Removes the copy left by the previous pass, so the check below sees the one made in this
    // pass.
    fs::remove(folder / "settings.json.corrupt");
    auto store = load();
    EXPECT_FALSE(store->get("anything").has_value()) << content;
    EXPECT_EQ(readFile(folder / "settings.json.corrupt"), content) << content;
    EXPECT_NE(logOutput.find(R"(msg="settings file unreadable, starting with defaults")"), std::string::npos) << content;
  }
}

TEST_F(JsonFilePreferencesStoreTest, UnreadableFileThatCannotBeMovedAsideIsNeverOverwritten) {
  writeFile(folder / "settings.json", "{ not json");
  // A folder that is not empty cannot be replaced by a rename, so moving the damaged file aside
  // fails.
  fs::create_directories(folder / "settings.json.corrupt" / "occupied");
  auto store = load();
  store->set("k", std::string("session only"));
  runTask(loop, store->whenPersisted());
  EXPECT_EQ(store->get("k"), PreferenceValue(std::string("session only")));
  // With no copy made, the damaged file is the only one left, so the store keeps new values in
  // memory and does not write.
  EXPECT_EQ(readFile(folder / "settings.json"), "{ not json");
}

TEST_F(JsonFilePreferencesStoreTest, ValuesOfUnknownKindsAreSkippedWithAWarning) {
  // A list with one element of another kind is skipped as a whole, not shortened to its texts.
  writeFile(folder / "settings.json", R"({"good": "x", "nested": {"a": 1}, "mixed": ["a", 2], "nothing": null})");
  auto store = load();
  EXPECT_EQ(store->get("good"), PreferenceValue(std::string("x")));
  EXPECT_FALSE(store->get("nested").has_value());
  EXPECT_FALSE(store->get("mixed").has_value());
  EXPECT_NE(logOutput.find(R"(key="nested")"), std::string::npos);
}

TEST_F(JsonFilePreferencesStoreTest, FailedWriteKeepsTheValueInMemoryAndTheOldFileWhole) {
  auto store = load();
  store->set("k", std::string("on disk"));
  runTask(loop, store->whenPersisted());
  // A folder where the temporary file must go makes the next write fail.
  fs::create_directories(folder / "settings.json.tmp");
  ::testing::internal::CaptureStdout();
  store->set("k", std::string("in memory only"));
  // This wait must also end when the write fails; otherwise the test would hang here.
  runTask(loop, store->whenPersisted());
  loop.runUntilIdle();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(store->get("k"), PreferenceValue(std::string("in memory only")));
  EXPECT_NE(readFile(folder / "settings.json").find("on disk"), std::string::npos);
  EXPECT_NE(out.find(R"(msg="settings could not be saved")"), std::string::npos);
}

}  // namespace
}  // namespace voxtrel::platform
