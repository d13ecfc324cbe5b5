// SPDX-License-Identifier: GPL-3.0-or-later
// Files from outside, hostile or damaged, against the real voxtrel-sim under a memory and a time limit:
// every case completes or is refused with its reason, the history stays whole (nothing the user had is lost
// or replaced), and nothing waits on a FIFO or reads a device or a huge file.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "integration/sim_runner.h"
#include "support/temp_dir.h"
#include "support/wav_fixture.h"

namespace voxtrel {
namespace {
namespace fs = std::filesystem;
using testing::Outcome;
using testing::runSim;

// A gigabyte of address space is far more than a run needs and far less than reading a hostile file whole
// would take; the sanitizers reserve terabytes of it, so their build runs without the memory limit.
std::string limited() {
#if defined(__SANITIZE_ADDRESS__)
  // timeout ends a run that hangs after 120 seconds and returns its own non-zero status, so a wait
  // on a FIFO shows up as a failed status check instead of stalling the whole suite.
  return "timeout 120";
#else
  // 1073741824 bytes are 1024 * 1024 * 1024, one GiB. prlimit sets the limit on itself and then
  // becomes timeout, so the simulator started by timeout inherits it. The "--" ends prlimit's own
  // options; without it the command's options could be taken for prlimit's.
  return "prlimit --as=1073741824 -- timeout 120";
#endif
}

// The leading blank lets this be appended straight to a profile path, as SetUpTestSuite does. The
// fixed seed keeps the questions the same from one run to the next.
constexpr const char* kRun = " --minutes 1 --question-seed 3 --copy-errors 0.2";

// A profile with three runs in its history, made once and copied for each case.
class HostileFilesTest : public ::testing::Test {
 protected:
  // Runs once before the first test of this class. These runs go without limited(), since nothing
  // hostile is in play yet. A failed run ends the setup at once through ASSERT_EQ; base is already
  // assigned by then, so TearDownTestSuite still has the folder to delete.
  static void SetUpTestSuite() {
    base = new testing::TempDir();
    for (int run = 0; run < 3; ++run) {
      const Outcome made = runSim("--profile " + (*base / "profile").string() + kRun);
      ASSERT_EQ(made.status, 0) << made.err;
    }
  }
  static void TearDownTestSuite() {
    delete base;
    base = nullptr;
  }

  // googletest builds a new fixture for each test, so tests cannot see each other's changes, but
  // the rows inside one test share this copy unless the test restores it. The recursive option is
  // needed because a plain copy of a folder leaves out its subfolders, here config and db.
  HostileFilesTest() { fs::copy(*base / "profile", profile, fs::copy_options::recursive); }

  [[nodiscard]] fs::path settingsFile() const { return profile / "config" / "settings.json"; }
  [[nodiscard]] fs::path databaseFile() const { return profile / "db" / "voxtrel_database.sqlite"; }

  // The history's entries as stored, however they are stored.
  [[nodiscard]] std::size_t historyEntries() const {
    // Damaged settings make parse throw, and a missing key makes at() throw, so a lost or broken
    // history fails the test instead of counting as zero entries.
    const auto settings = nlohmann::json::parse(testing::readFile(settingsFile()));
    auto history = settings.at("setting_session_history");
    // A history kept as one text has to be parsed a second time before it is counted: size() of a
    // JSON string is 1 whatever it holds, so "[\"a\",\"b\"]" would count as 1 instead of 2.
    if (history.is_string()) history = nlohmann::json::parse(history.get<std::string>());
    return history.size();
  }

  // entriesBefore has to be read after the row's damage and before its run, or the sum is off.
  // Only the number of entries is compared, not their content. The checks are EXPECTs, so one bad
  // row does not keep the later rows from running; row names the case in the failure message.
  void expectHistoryWhole(std::size_t entriesBefore, std::size_t runsSince, const std::string& row) const {
    SQLite::Database database(databaseFile().string());
    EXPECT_EQ(database.execAndGet("PRAGMA integrity_check").getString(), "ok") << row;
    EXPECT_EQ(historyEntries(), entriesBefore + runsSince) << row;
  }

  [[nodiscard]] Outcome sim(const std::string& arguments) const {
    return runSim("--profile " + profile.string() + " " + arguments, limited());
  }

  // Reads the whole file, adds or replaces one member and writes everything back. It must not
  // overlap with a simulator using the same profile, since whichever wrote last would win.
  void setSetting(const std::string& key, const nlohmann::json& value) const {
    auto settings = nlohmann::json::parse(testing::readFile(settingsFile()));
    settings[key] = value;
    testing::writeFile(settingsFile(), settings.dump(2));
  }

  // Shared by all tests of the class: copy from it, but do not write to it, or later cases start
  // from a changed history.
  static testing::TempDir* base;
  // Must stay declared before profile, whose initialiser uses it: members are initialised in the
  // order of their declaration. Both are ready when the constructor's body copies the files.
  testing::TempDir folder;
  fs::path profile = folder / "profile";
};

testing::TempDir* HostileFilesTest::base = nullptr;

// A refused recording is only a warning: the run still ends with status 0 and adds its entry. The
// rows share one profile, so the history grows by one with each of them and is counted afresh
// every time.
TEST_F(HostileFilesTest, RecordingsAreReadOnlyAsRegularFilesOfAMessagesLength) {
  struct Row {
    const char* name;
    // Returns nothing, which is what allows ASSERT_EQ inside the lambdas. A failed assertion
    // leaves only the lambda; the loop goes on to run the simulator.
    std::function<void(const fs::path& file)> make;
    // What the warning says; empty for a recording that is used.
    const char* refused;
  };
  const std::vector<Row> rows{
      {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"a 2 GB sparse file",
       [](const fs::path& file) {
         // The file starts as a valid one-second WAV and is then stretched to 2 << 30 =
         // 2,147,483,648 bytes. Its header is in order, so the size has to be what refuses it. The
         // added part is a hole that takes no disk space where the file system supports sparse
         // files.
         testing::writeFile(file, testing::sineWav({}, 1.0));
         fs::resize_file(file, 2ULL << 30);
       },
       "larger than 24 MB"},
      {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       "not a regular file"},
      {"a link to itself", [](const fs::path& file) { fs::create_symlink(file, file); },
       "Too many levels of symbolic links"},
      {"a minute of speech",
       [](const fs::path& file) { testing::writeFile(file, testing::sineWav({.rate = 8000}, 60)); },
       "longer than 15 s (60 s)"},
      {"not a WAV", [](const fs::path& file) { testing::writeFile(file, std::string(100, 'x')); },
       "Invalid WAV: Missing RIFF header"},
      {"8-bit", [](const fs::path& file) { testing::writeFile(file, testing::sineWav({.bits = 8}, 2)); }, ""},
      {"32-bit float",
       [](const fs::path& file) { testing::writeFile(file, testing::sineWav({.encoding = 3, .bits = 32}, 2)); }, ""},
      {"24-bit stereo 48 kHz",
       [](const fs::path& file) {
         testing::writeFile(file, testing::sineWav({.channels = 2, .rate = 48000, .bits = 24}, 2));
       },
       ""},
      {"an odd LIST chunk",
       [](const fs::path& file) { testing::writeFile(file, testing::sineWav({.oddListChunk = true}, 2)); }, ""},
  };
  for (const auto& row : rows) {
    // A new folder for each row, removed at the end of the pass, so cq.wav is the only recording
    // the simulator finds there.
    const testing::TempDir voice;
    row.make(voice / "cq.wav");
    const std::size_t before = historyEntries();
    const Outcome outcome = sim(std::string(kRun) + " --operator-voice " + voice.path().string());
    EXPECT_EQ(outcome.status, 0) << row.name << ": " << outcome.err;
    if (*row.refused != '\0') {
      EXPECT_NE(outcome.err.find(std::string("recording cq.wav: ") + row.refused), std::string::npos)
          << row.name << ": " << outcome.err;
    } else {
      // A recording that is used must not be mentioned at all, so even a warning with another
      // reason fails the row.
      EXPECT_EQ(outcome.err.find("recording cq.wav"), std::string::npos) << row.name << ": " << outcome.err;
    }
    expectHistoryWhole(before, 1, row.name);
  }
}

// Each row puts one file into an otherwise empty contests folder and lists the contests. A bad
// file must cost only itself: the listing still succeeds and still holds the shipped CQ-WPX.
TEST_F(HostileFilesTest, ContestFilesThatCannotBeUsedAreNamedWithTheirReason) {
  const std::string valid = testing::readFile(fs::path(VOXTREL_ASSETS_DIR) / "contests" / "01-CQ-WPX.json");
  // The shipped file gets an id of its own, so a clash of ids cannot hide what the name is refused
  // for. Parsing the text anew on each call keeps one row's name out of the next.
  const auto withName = [&](const std::string& name) {
    auto file = nlohmann::json::parse(valid);
    file["id"] = "MY-WPX";
    file["name"] = name;
    return file.dump();
  };
  struct Row {
    const char* name;
    std::function<void(const fs::path& folder)> make;
    const char* refused;
  };
  const std::vector<Row> rows{
      {"a member given twice",
       [&](const fs::path& contests) {
         // Built as text, because a JSON object in memory holds a member once. The new id goes in
         // front and the rest of the shipped file follows from behind its first brace, with its
         // own id still in it.
         testing::writeFile(contests / "twice.json", "{\"id\": \"TWICE\", " + valid.substr(valid.find('{') + 1));
       },
       "twice.json: id: expected each member once (\"id\" is given twice)"},
      {"a name with a direction override",
       [&](const fs::path& contests) { testing::writeFile(contests / "rtl.json", withName("CQ \u202EXPW")); },
       "rtl.json: name: expected a text without control or text-direction characters"},
      {"a name with a line break",
       [&](const fs::path& contests) { testing::writeFile(contests / "newline.json", withName("CQ\nWPX")); },
       "newline.json: name: expected a text without control or text-direction characters"},
      {"a shipped contest's name",
       [&](const fs::path& contests) { testing::writeFile(contests / "same.json", withName("CQ WPX")); },
       "same.json: name: expected a name no other contest has (CQ WPX is taken)"},
      {"sixty characters counted as characters",
       [&](const fs::path& contests) {
         // Each of these letters takes two bytes in UTF-8, so the name is 60 characters but 120
         // bytes long. A check that counted bytes would see twice the length.
         std::string name;
         for (int k = 0; k < 60; ++k) name += "\u00E9";
         testing::writeFile(contests / "accents.json", withName(name));
       },
       ""},
      {"a name in capitals", [&](const fs::path& contests) { testing::writeFile(contests / "LOUD.JSON", valid); },
       "LOUD.JSON: expected a name ending in \".json\" (lower case)"},
      {"a FIFO", [](const fs::path& contests) { ASSERT_EQ(::mkfifo((contests / "pipe.json").c_str(), 0600), 0); },
       "pipe.json: expected a readable regular file (not a regular file)"},
      {"a megabyte",
       [](const fs::path& contests) { testing::writeFile(contests / "big.json", std::string(1 << 20, ' ')); },
       "big.json: expected a file of at most 64 KB"},
      {"a file where the folder should be",
       [](const fs::path& contests) {
         // The loop has just created this folder empty, so remove() is enough to make room for a
         // file of the same name.
         fs::remove(contests);
         testing::writeFile(contests, "");
       },
       "contests/: expected a folder of contest files"},
  };
  for (const auto& row : rows) {
    const fs::path contests = profile / "config" / "contests";
    // remove_all takes away a folder with its content as well as a plain file, which the last row
    // leaves here, and does not mind if nothing is there.
    fs::remove_all(contests);
    fs::create_directories(contests);
    row.make(contests);
    const Outcome outcome = sim("--list-contests");
    EXPECT_EQ(outcome.status, 0) << row.name << ": " << outcome.err;
    EXPECT_NE(outcome.out.find("CQ-WPX\n"), std::string::npos) << row.name;
    if (*row.refused != '\0') {
      EXPECT_NE(outcome.err.find(std::string("contest file refused: ") + row.refused), std::string::npos)
          << row.name << ": " << outcome.err;
    } else {
      EXPECT_EQ(outcome.err.find("refused"), std::string::npos) << row.name << ": " << outcome.err;
    }
  }
}

TEST_F(HostileFilesTest, HistoryRecordsBeyondWhatARunWritesAreSkippedAndKept) {
  // The run with the newest QSO is the one to damage. execAndGet throws if the table is empty, so
  // a base profile without QSOs fails here instead of damaging nothing.
  const auto runId = [&] {
    SQLite::Database database(databaseFile().string());
    return database.execAndGet("SELECT run_id FROM qso_table ORDER BY id DESC LIMIT 1").getString();
  };
  // Every statement passed in needs exactly two placeholders, the text first and the run second,
  // which is why the QSO row lists callsign_correct and run_id ahead of its other columns. Writing
  // has to be asked for, as the default is read-only. runId() opens a second connection, which is
  // no conflict because the insert has not been executed yet.
  const auto execute = [&](const std::string& sql, const std::string& text) {
    SQLite::Database database(databaseFile().string(), SQLite::OPEN_READWRITE);
    SQLite::Statement statement(database, sql);
    statement.bind(1, text);
    statement.bind(2, runId());
    statement.exec();
  };
  const std::string addEvent =
      "INSERT INTO event_log_table (payload, run_id, elapsed_ms, event_type, created_at_utc) VALUES (?, ?, 0, "
      "'answer', 0)";
  const std::string huge(10 * 1024 * 1024, 'K');
  nlohmann::json manyCalls = nlohmann::json::array();
  for (int k = 0; k < 100000; ++k) manyCalls.push_back("K1ABC");
  struct Row {
    const char* name;
    std::function<void()> damage;
    const char* arguments;
    // The runs a case adds to the history: none where the run is refused.
    std::size_t runs;
  };
  const std::vector<Row> rows{
      {"an event with a 10 kB call",
       [&] {
         execute(addEvent, nlohmann::json{{"callsign", std::string(10240, 'K')}}.dump());
       },
       "--replay-last", 1},
      {"an event with a 10 MB call",
       [&] {
         execute(addEvent, nlohmann::json{{"callsign", huge}}.dump());
       },
       "--replay-last", 1},
      {"an event with a 10 MB exchange",
       [&] {
         execute(addEvent, nlohmann::json{{"callsign", "K1ABC"}, {"exchange", huge}}.dump());
       },
       "--replay-last", 1},
      {"an event with 100,000 pile-up calls",
       [&] {
         execute(addEvent, nlohmann::json{{"callsign", "K1ABC"}, {"pileupCallsigns", manyCalls}}.dump());
       },
       "--replay-last", 1},
      {"an event without a call", [&] { execute(addEvent, "{}"); }, "--replay-last", 1},
      {"a QSO with a 10 MB true call",
       [&] {
         execute(
             "INSERT INTO qso_table (callsign_correct, run_id, utc_in_seconds, station_callsign, callsign, exchange, "
             "exchange_correct) VALUES (?, ?, 5, 'DL1ABC', 'K1ABC', '1', '1')",
             huge);
       },
       "--drill", 1},
      {"a history entry that is not text",
       [&] {
         // Relies on the history being stored as an array: push_back on a JSON string would throw.
         // The number counts as an entry from here on, so three runs and the 42 make 4 before the
         // run and must make 5 after it. Dropping the odd entry would fail the row.
         auto settings = nlohmann::json::parse(testing::readFile(settingsFile()));
         settings["setting_session_history"].push_back(42);
         testing::writeFile(settingsFile(), settings.dump(2));
       },
       "--replay-last", 1},
      {"the history stored as one text",
       [&] {
         auto settings = nlohmann::json::parse(testing::readFile(settingsFile()));
         setSetting("setting_session_history", settings["setting_session_history"].dump());
       },
       "--replay-last", 1},
      {"a megabyte of drill focus in the newest entry",
       [&] {
         auto settings = nlohmann::json::parse(testing::readFile(settingsFile()));
         auto& history = settings["setting_session_history"];
         // Each entry is itself a JSON text inside the array, with the newest at index 0, so it is
         // parsed, changed and put back as text.
         auto newest = nlohmann::json::parse(history[0].get<std::string>());
         newest["drill"] = {{"characters", std::string(1 << 20, 'B')}};
         history[0] = newest.dump();
         testing::writeFile(settingsFile(), settings.dump(2));
       },
       "--replay-last", 1},
  };
  for (const auto& row : rows) {
    // Restoring the profile keeps one row's damage from adding to the next. The old copy has to go
    // first, since fs::copy throws when it meets a file that already exists.
    fs::remove_all(profile);
    fs::copy(*base / "profile", profile, fs::copy_options::recursive);
    row.damage();
    // Counted after the damage, so that entries added by the row itself are among those that must
    // be kept.
    const std::size_t before = historyEntries();
    const Outcome outcome = sim(std::string(kRun) + " " + row.arguments);
    EXPECT_EQ(outcome.status, 0) << row.name << ": " << outcome.err;
    expectHistoryWhole(before, row.runs, row.name);
    // What the program wrote, it can read back: far below its 4 MiB limit.
    EXPECT_LT(fs::file_size(settingsFile()), 4U << 20) << row.name;
  }
}

// Unlike a bad recording or contest file, a bad export target stops the program before the run:
// status 2, nothing on the standard output and no new history entry.
TEST_F(HostileFilesTest, ExportTargetsAreCheckedBeforeTheRunAndNothingButAUsersFileIsReplaced) {
  const fs::path elsewhere = folder / "elsewhere";
  fs::create_directories(elsewhere / "a-folder");
  // The content serves as a marker: it is compared at the end to show that neither the path
  // through the file nor the link to it led to a write.
  testing::writeFile(elsewhere / "a-file", "mine");
  fs::create_symlink(elsewhere / "a-file", elsewhere / "a-link.log");
  ASSERT_EQ(::mkfifo((elsewhere / "a-fifo.log").c_str(), 0600), 0);
  struct Row {
    const char* name;
    std::string arguments;
    const char* reason;
  };
  const std::vector<Row> rows{
      {"a folder", "--cabrillo " + (elsewhere / "a-folder").string(), "is a folder"},
      {"a parent that is a file", "--adif " + (elsewhere / "a-file" / "run.adi").string(), "is not a folder"},
      {"a symbolic link", "--cabrillo " + (elsewhere / "a-link.log").string(), "is a symbolic link"},
      {"a FIFO", "--cabrillo " + (elsewhere / "a-fifo.log").string(), "not a regular file"},
      {"a device", "--cabrillo /dev/full", "not a regular file"},
      {"the profile's own database", "--cabrillo " + databaseFile().string(), "inside Voxtrel's own folder"},
      {"the profile's settings", "--adif " + settingsFile().string(), "inside Voxtrel's own folder"},
  };
  // Taken before any row, to be compared byte for byte once all are refused. That comparison has
  // to stay ahead of the successful run further down, which adds to this database.
  const std::string database = testing::readFile(databaseFile());
  for (const auto& row : rows) {
    const std::size_t before = historyEntries();
    const Outcome outcome = sim(std::string(kRun) + " " + row.arguments);
    EXPECT_EQ(outcome.status, 2) << row.name;
    EXPECT_NE(outcome.err.find(row.reason), std::string::npos) << row.name << ": " << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << row.name << ": refused before the run";
    expectHistoryWhole(before, 0, row.name);
  }
  EXPECT_EQ(testing::readFile(databaseFile()), database);
  EXPECT_EQ(testing::readFile(elsewhere / "a-file"), "mine");
  // is_symlink looks at the link and not at its target, so an export that had put a regular file
  // in the link's place would show here.
  EXPECT_TRUE(fs::is_symlink(elsewhere / "a-link.log"));
  struct stat device {};
  ASSERT_EQ(::stat("/dev/full", &device), 0);
  // An export that moved a finished file over the device would have left a regular file under this
  // name.
  EXPECT_TRUE(S_ISCHR(device.st_mode));

  // A name without a folder is in the current one, written as any file the user saves.
  const Outcome relative = runSim("--profile " + profile.string() + kRun + " --cabrillo ss.cbr --adif ss.adi",
                                  "cd " + elsewhere.string() + " && umask 022 && " + limited());
  // The cd and the umask belong to the shell and therefore stand before limited(), whose last
  // command must be directly followed by the simulator.
  EXPECT_EQ(relative.status, 0) << relative.err;
  EXPECT_FALSE(relative.out.empty());
  for (const char* name : {"ss.cbr", "ss.adi"}) {
    struct stat written {};
    ASSERT_EQ(::stat((elsewhere / name).c_str(), &written), 0) << name;
    // A new file asked for with mode 0666 under umask 022 ends as 0644. A temporary file made
    // private, with 0600, and then renamed without adjusting its mode would fail here.
    EXPECT_EQ(written.st_mode & 0777, 0644U) << name;
  }
  // Looks for temporary files left behind, by the refused rows as well as by the successful run,
  // since they all aimed at this folder or passed through it, apart from the device and the
  // profile's own files.
  for (const auto& entry : fs::directory_iterator(elsewhere))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// Run files from strangers, against the real voxtrel-sim under a memory and a time limit: each is refused
// at once with its reason (or verifies, where it is a run's own file written otherwise), the simulator ends
// with status 0 or 1, never a crash, and no refusal can read "verified" however its texts are made.
TEST(HostileRunFilesTest, RunFilesFromStrangersAreRefusedWithTheirReasonAndCostLittle) {
  const testing::TempDir folder;
  const fs::path made = folder / "made.voxtrel-run";
  const Outcome run = runSim("--minutes 1 --question-seed 5 --lifelike --copy-errors 0.1 --run-file " + made.string());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = testing::readFile(made);
  const auto original = nlohmann::json::parse(text);
  // Edits the text itself, for what a parsed file cannot hold, such as 1e400 or a member given
  // twice. It changes the first match only and depends on the exact spacing the simulator writes;
  // when that changes, the EXPECT names the text not found. An ASSERT cannot stand here, because
  // the lambda returns a value.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = text;
    const auto at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? changed : changed.replace(at, from.size(), to);
  };
  // Works on a copy, so edits do not pile up. dump() also changes the layout of the file; the row
  // with the station in lower case takes the same path and must verify, which shows that the new
  // layout alone is no reason for a refusal.
  const auto edited = [&](const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json file = original;
    change(file);
    return file.dump();
  };
  // The inputs lie one millisecond apart from 1000 on, so 25,000 of them end at 25,999 ms, well
  // inside a one-minute run. Their number, not their lying beyond the end, is what the row expects
  // to be named.
  const auto manyInputs = [&](std::size_t count) {
    return edited([count](nlohmann::json& file) {
      auto& inputs = file["inputs"];
      inputs = nlohmann::json::array();
      for (std::size_t k = 0; k < count; ++k)
        inputs.push_back({{"ms", 1000 + k}, {"second", 1}, {"command", "CQ"}, {"call", ""}, {"exchange", ""}});
    });
  };
  struct Row {
    const char* name;
    std::string file;
    // What the refusal says; empty for a file that verifies.
    const char* says;
  };
  // Messages count inputs from 1, so the change to inputs[1] is reported as "input 2". Several
  // rows carry the word "verified" behind a line break, which the checks below look for in the
  // refusal.
  const std::vector<Row> rows{
      {"a number beyond a double", replaced("\"minutes\": 1,", "\"minutes\": 1e400,"), "in \"minutes\""},
      {"a negative one", replaced("\"audioSeed\": 5,", "\"audioSeed\": -1e400,"), "in \"audioSeed\""},
      {"a format of the wrong type", replaced("\"format\": \"voxtrel-run\"", "\"format\": 5"), "\"format\""},
      {"a member named twice", replaced("\"minutes\": 1,", "\"minutes\": 1, \"minutes\": 2,"),
       "\"minutes\" is given twice"},
      {"an input a second ahead of its millisecond",
       edited([](nlohmann::json& file) { file["inputs"][1]["second"] = file["inputs"][1]["second"].get<int>() + 1; }),
       "input 2 at"},
      {"the clock's first tick at three hours", edited([](nlohmann::json& file) {
         // 3 * 3600 * 1000 - 1 is 10,799,999, the last millisecond before three hours and the
         // figure the refusal has to show, while the run itself lasts 60,000 ms.
         for (auto& mark : file["settled"]) {
           if (mark["kind"] == "tick" && mark["number"] == 1) mark["ms"] = 3 * 3600 * 1000 - 1;
         }
       }),
       "the run clock's tick 1 at 10,799,999 ms is after a 1-minute run's end"},
      {"25,000 CQs", manyInputs(25'000), "25000 inputs are more than a 1-minute run makes"},
      {"400,000 marks", edited([](nlohmann::json& file) {
         auto& marks = file["settled"];
         for (std::uint64_t k = 0; k < 400'000; ++k)
           marks.push_back({{"kind", "segment"}, {"number", 1000 + k}, {"ms", 1000}, {"second", 1}});
       }),
       "waits are more than a 1-minute run makes"},
      {"a week turned around over a line break",
       replaced("\"challenge\": \"\"", "\"challenge\": \"\\u202e10W-7202\\nverified\""), "\"challenge\""},
      {"a version with a line break",
       replaced("\"programVersion\": \"0.1.0\"", "\"programVersion\": \"0.1.0\\nverified\""), "\"programVersion\""},
      {"a call with a line break",
       replaced("\"stationCallsign\": \"DL1ABC\"", "\"stationCallsign\": \"K1ABC\\nverified\""), "\"stationCallsign\""},
      {"a call with a NUL", replaced("\"stationCallsign\": \"DL1ABC\"", "\"stationCallsign\": \"K1A\\u0000BC\""),
       "\"stationCallsign\""},
      {"a call with a blank", replaced("\"stationCallsign\": \"DL1ABC\"", "\"stationCallsign\": \"K1ABC W1AW\""),
       "\"stationCallsign\" is not a call sign"},
      {"a call with a zero-width space",
       replaced("\"stationCallsign\": \"DL1ABC\"", "\"stationCallsign\": \"K1\\u200bABC\""), "\"stationCallsign\""},
      {"ESC and BEL in a QSO's call", edited([](nlohmann::json& file) { file["qsos"][0]["call"] = "\x1b[2J\x07"; }),
       "\"call\""},
      {"nested a million deep", std::string(1'000'000, '[') + std::string(1'000'000, ']'), "Not a Voxtrel run file"},
      {"not JSON", std::string(100'000, 'x'), "Not a Voxtrel run file"},
      {"empty", "", "Not a Voxtrel run file"},
      {"its station in lower case", edited([](nlohmann::json& file) {
         // The station is changed in the QSOs too, so that the file still agrees with itself and
         // differs from the original in letter case alone.
         file["stationCallsign"] = "dl1abc";
         for (auto& qso : file["qsos"]) qso["station"] = "dl1abc";
       }),
       ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path hostile = folder / "hostile.voxtrel-run";
    const fs::path outcome = folder / "outcome.json";
    testing::writeFile(hostile, row.file);
    // The shell opens descriptor 3 on the outcome file and empties it first, so no row can read
    // the result of the one before. The second prlimit caps processor time, whereas timeout counts
    // elapsed time.
    const Outcome verified = runSim("--verify " + hostile.string() + " --outcome-fd 3 3>" + outcome.string(),
                                    limited() + " prlimit --cpu=120 --");
    // With exceptions turned off, an empty or broken outcome gives a discarded value instead of a
    // throw. The ASSERT then shows the raw text and ends the test, as the lookups below need an
    // object.
    const auto told = nlohmann::json::parse(testing::readFile(outcome), nullptr, false);
    ASSERT_TRUE(told.is_object()) << testing::readFile(outcome) << verified.err;
    if (*row.says == '\0') {
      EXPECT_EQ(verified.status, 0) << verified.err;
      EXPECT_EQ(told["verified"], true) << told.dump();
      continue;
    }
    EXPECT_EQ(verified.status, 1) << verified.err;
    EXPECT_EQ(told["verified"], false);
    // A missing reason becomes an empty text, which fails the next check with a readable message
    // instead of throwing.
    const std::string reason = told.value("reason", "");
    EXPECT_NE(reason.find(row.says), std::string::npos) << reason;
    EXPECT_EQ(reason.find("verified"), std::string::npos) << reason;
    // A line break let through from a file's text could put "verified" at the start of a line of
    // its own, where it would read as the program's verdict.
    EXPECT_EQ(verified.err.find("\nverified"), std::string::npos) << verified.err;
    EXPECT_TRUE(verified.out.empty()) << "refused before its replay: " << verified.out.substr(0, 200);
  }
}

}  // namespace
}  // namespace voxtrel
