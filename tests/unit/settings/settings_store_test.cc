// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>

#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::settings {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using platform::PreferenceValue;
using voxtrel::testing::readFile;
using voxtrel::testing::runTask;
using voxtrel::testing::TempDir;
using voxtrel::testing::writeFile;

// Each test works on a settings.json in its own folder. Opening a second store on that folder
// stands for a restart, since the two share nothing but the file.
class SettingsStoreTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  std::unique_ptr<platform::JsonFilePreferencesStore> open() { return openSettingsStore(folder.path()); }

  // Every name in the folder: a write must leave nothing but the store and its rescue copies behind.
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to be compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir folder;
  voxtrel::testing::ScopedLogger logged;
};

TEST_F(SettingsStoreTest, AllFiveKindsSurviveARestart) {
  {
    // The inner block destroys this store before the next one opens, so the values below can come
    // only from the file.
    auto store = open();
    store->set("b", true);
    store->set("i", std::int64_t{120});
    // A real without a fraction: it must come back as a real, not as the integer 1.
    store->set("r", 1.0);
    store->set("t", std::string("DL1ABC"));
    // The first entry looks like JSON and holds quotes, so it must be escaped and stay text; the
    // empty entry must not be dropped.
    store->set("l", std::vector<std::string>{"{\"x\":1}", ""});
    store->set("gone", std::string("x"));
    store->remove("gone");
    runTask(loop, store->whenPersisted());
  }
  auto store = open();
  EXPECT_EQ(store->get("b"), PreferenceValue(true));
  EXPECT_EQ(store->get("i"), PreferenceValue(std::int64_t{120}));
  EXPECT_EQ(store->get("r"), PreferenceValue(1.0));
  EXPECT_EQ(store->get("t"), PreferenceValue(std::string("DL1ABC")));
  EXPECT_EQ(store->get("l"), PreferenceValue(std::vector<std::string>{"{\"x\":1}", ""}));
  EXPECT_FALSE(store->get("gone").has_value());
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, ReadsComeFromMemoryBeforeTheWriteLands) {
  auto store = open();
  store->set("k", std::string("first"));
  store->set("k", std::string("second"));
  // Checked before the loop is run for the write, so the answer cannot depend on the file.
  EXPECT_EQ(store->get("k"), PreferenceValue(std::string("second")));
  runTask(loop, store->whenPersisted());
  EXPECT_NE(readFile(folder / "settings.json").find("second"), std::string::npos);
}

TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  // Builds balanced arrays: a depth of 2 gives "[[]]". The text is valid JSON at any depth, so
  // only the depth can be the reason to refuse it.
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The rows are broken syntax, a root that is not an object, an empty file, a string that is not
  // UTF-8, too deep nesting and too large a file.
  const std::vector<std::string> contents{
      "{ not json", "[1, 2]", "", "{\"bad\": \"\xFF\"}",
      // Nested far deeper than any store of ours: writing it back would overflow the stack.
      R"({"setting_contest_id": "CQ-WPX", "later": )" + nested(100000) + "}",
      // Far larger than any store of ours.
      R"({"later": ")" + std::string(platform::JsonFilePreferencesStore::kMaxFileSize, 'x') + "\"}"};
  for (const auto& content : contents) {
    writeFile(folder / "settings.json", content);
    // Frees the rescue name for this round. Otherwise the copy would go to a numbered name, and
    // the check below would read the copy of an earlier round.
    fs::remove(folder / "settings.json.corrupt");
    logged.clear();
    auto store = open();
    // Keeps a failure message short, as the last rows are very long.
    const std::string shown = content.substr(0, 40);
    // The deeply nested row does hold a contest id, so its absence shows that a refused file is
    // dropped whole and not read in part.
    EXPECT_FALSE(store->get("setting_contest_id").has_value()) << shown;
    // Compared inside EXPECT_TRUE so that a mismatch does not print both contents in full.
    EXPECT_TRUE(readFile(folder / "settings.json.corrupt") == content) << shown;
    EXPECT_TRUE(logged.contains(R"(msg="settings file unreadable, starting with defaults")")) << shown;
    EXPECT_TRUE(logged.contains("settings.json.corrupt")) << shown;
  }
  // A FIFO in the file's place is not waited on.
  fs::remove(folder / "settings.json");
  fs::remove(folder / "settings.json.corrupt");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a store that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo((folder / "settings.json").c_str(), 0600), 0);
  auto store = open();
  EXPECT_FALSE(store->get("setting_contest_id").has_value());
  EXPECT_TRUE(logged.contains("not a regular file"));
  // It was renamed like any other unusable file and is still a FIFO, not a copy of its contents.
  EXPECT_TRUE(fs::is_fifo(folder / "settings.json.corrupt"));
}

TEST_F(SettingsStoreTest, EveryRescueCopyIsKept) {
  for (const char* content : {"first broken", "second broken", "third broken"}) {
    writeFile(folder / "settings.json", content);
    auto store = open();
  }
  // The oldest copy keeps the plain name and later ones count up from .1, so no rescue overwrites
  // an earlier one.
  EXPECT_EQ(readFile(folder / "settings.json.corrupt"), "first broken");
  EXPECT_EQ(readFile(folder / "settings.json.corrupt.1"), "second broken");
  EXPECT_EQ(readFile(folder / "settings.json.corrupt.2"), "third broken");
}

TEST_F(SettingsStoreTest, UnreadableFileThatCannotBeMovedAsideIsNeverOverwritten) {
  writeFile(folder / "settings.json", "{ not json");
  // Every rescue name is taken.
  writeFile(folder / "settings.json.corrupt", "taken");
  // Together with the plain name this takes 1000 names, .1 to .999 included.
  for (int i = 1; i < 1000; ++i) writeFile(folder / ("settings.json.corrupt." + std::to_string(i)), "taken");
  auto store = open();
  store->set("k", std::string("session only"));
  runTask(loop, store->whenPersisted());
  EXPECT_EQ(store->get("k"), PreferenceValue(std::string("session only")));
  // With no rescue copy made, this file is the only one holding the user's data, so the store
  // works from memory for the session and leaves the file alone.
  EXPECT_EQ(readFile(folder / "settings.json"), "{ not json");
  EXPECT_EQ(readFile(folder / "settings.json.corrupt"), "taken");
  EXPECT_TRUE(logged.contains("settings file unreadable"));
  EXPECT_FALSE(logged.contains("moved_to="));
}

TEST_F(SettingsStoreTest, ValuesOfUnknownKindsStayOnDiskUntouched) {
  // "huge" is 2^63, one more than a signed 64-bit integer can hold, so it counts as unknown;
  // "largest" is 2^63 - 1 and is read normally.
  const json foreign = json::parse(R"({"nested": {"a": [1, null, [[[[[]]]]]]}, "mixed": ["a", 2], "nothing": null,
                                        "huge": 9223372036854775808, "largest": 9223372036854775807})");
  json file = foreign;
  file["good"] = "x";
  writeFile(folder / "settings.json", file.dump());
  auto store = open();
  EXPECT_EQ(store->get("good"), PreferenceValue(std::string("x")));
  EXPECT_EQ(store->get("largest"), PreferenceValue(std::int64_t{9223372036854775807}));
  for (const char* key : {"nested", "mixed", "nothing", "huge"}) {
    EXPECT_FALSE(store->get(key).has_value()) << key;
    EXPECT_TRUE(logged.contains(std::string("key=\"") + key + "\"")) << key;
  }
  // Writing one key writes the whole file again, so the values the store could not read must be
  // carried over or they would be lost here.
  store->set("unrelated", std::string("write"));
  runTask(loop, store->whenPersisted());
  const json written = json::parse(readFile(folder / "settings.json"));
  for (const auto& [key, value] : foreign.items()) EXPECT_EQ(written.at(key), value) << key;
  EXPECT_EQ(written.at("unrelated"), "write");

  // A key the program sets or removes is the program's again.
  store->set("nested", std::int64_t{3});
  store->remove("mixed");
  runTask(loop, store->whenPersisted());
  // Setting or removing a key ends its protection: "nested" now holds 3 and "mixed" is gone,
  // although neither could be read before.
  const json rewritten = json::parse(readFile(folder / "settings.json"));
  EXPECT_EQ(rewritten.at("nested"), 3);
  EXPECT_FALSE(rewritten.contains("mixed"));
}

TEST_F(SettingsStoreTest, TextThatIsNotUtf8IsRefusedAndNeverBlocksOtherKeys) {
  auto store = open();
  store->set("before", std::string("kept"));
  // The byte FF never occurs in UTF-8. The JSON library throws when it writes such text, so one
  // bad value kept in memory would make later writes fail for all keys; it is therefore refused on
  // entry.
  EXPECT_THROW(store->set("bad", std::string("DL1\xFF")), platform::PreferenceValueError);
  // C3 starts a two-byte character that is cut off here. One bad entry refuses the whole list,
  // including "ok".
  EXPECT_THROW(store->set("bad", std::vector<std::string>{"ok", "\xC3"}), platform::PreferenceValueError);
  EXPECT_THROW(store->set("\xFF", std::string("x")), platform::PreferenceValueError);
  EXPECT_FALSE(store->get("bad").has_value());
  // Valid text beyond ASCII must still pass, and the refusals above must not stop this write.
  store->set("after", std::string("Ä-ok"));
  runTask(loop, store->whenPersisted());
  auto reopened = open();
  EXPECT_EQ(reopened->get("before"), PreferenceValue(std::string("kept")));
  EXPECT_EQ(reopened->get("after"), PreferenceValue(std::string("Ä-ok")));
  EXPECT_FALSE(logged.contains("could not be saved"));
}

TEST_F(SettingsStoreTest, FailedWriteKeepsTheValueInMemoryAndTheOldFileWhole) {
  auto store = open();
  store->set("k", std::string("on disk"));
  runTask(loop, store->whenPersisted());
  // A file-size limit makes the next write fail as a full disk would.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead.
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  rlimit tiny = previous;
  tiny.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  store->set("k", std::string("in memory only"));
  runTask(loop, store->whenPersisted());
  // Restored before any check, because the limit holds for the whole process, including files that
  // the test framework or later tests write.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);
  loop.runUntilIdle();
  EXPECT_EQ(store->get("k"), PreferenceValue(std::string("in memory only")));
  EXPECT_NE(readFile(folder / "settings.json").find("on disk"), std::string::npos);
  EXPECT_TRUE(logged.contains(R"(msg="settings could not be saved")"));
  // The failed attempt must not leave a partly written file beside the old one.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"});
}

// Two running programs write the same store and are killed at any moment: the store is always whole.
TEST_F(SettingsStoreTest, TwoInstancesKilledMidWriteNeverLeaveABrokenStore) {
  {
    auto store = open();
    store->set("seed", std::string("initial"));
    runTask(loop, store->whenPersisted());
  }
  // A fixed seed gives the same sequence of delays in each run, though the moment the children are
  // hit still varies.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
      children[c] = fork();
      ASSERT_GE(children[c], 0);
      if (children[c] == 0) {
        auto loaded = platform::JsonFilePreferencesStore::load(folder.path());
        // The loop has no end, so a child never returns into the test framework; it leaves only by
        // being killed.
        for (std::int64_t i = 0;; ++i) {
          loaded.store->set("counter", i);
          // The length runs from 0 to 699 and starts again, so the file keeps growing and
          // shrinking, and a partial overwrite would leave broken JSON.
          loaded.store->set("text", std::string(static_cast<std::size_t>(i % 700), 'x'));
        }
      }
    }
    // Waits 500 to 5499 microseconds, so that the kill lands at different points of loading and
    // writing.
    usleep(static_cast<useconds_t>(500 + random() % 5000));
    // SIGKILL cannot be caught, so the children get no chance to finish or tidy up a write.
    for (pid_t child : children) kill(child, SIGKILL);
    // Both children must be gone before the file is read, or it could still change.
    for (pid_t child : children) waitpid(child, nullptr, 0);
    const std::string text = readFile(folder / "settings.json");
    // With exceptions turned off, a parse error gives a discarded value, which is not an object
    // and so fails the next check.
    const json document = json::parse(text, nullptr, false);
    ASSERT_TRUE(document.is_object()) << "round " << round << ": " << text.substr(0, 80);
    // Only the parent wrote this key, once. The children carry it along from what they loaded, so
    // its absence would mean that one of them started from an empty store.
    ASSERT_TRUE(document.contains("seed")) << "round " << round;
  }
}

}  // namespace
}  // namespace voxtrel::settings
