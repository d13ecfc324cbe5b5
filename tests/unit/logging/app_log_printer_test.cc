// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/app_log_printer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace voxtrel::logging {
namespace {
using namespace std::chrono;

// 2026-03-01T09:15:02Z
constexpr sys_seconds kMorning{seconds{1772356502}};

// The default time ends in 123456 microseconds, so the six-digit fraction in the expected line
// would show a rounded or shortened time.
LogRecord recordWith(std::string category, std::string message, LogFields fields = {},
                     system_clock::time_point time = kMorning + microseconds{123456}) {
  return LogRecord{
      .level = LogLevel::info,
      .time = time,
      .payload = {.category = std::move(category), .message = std::move(message), .fields = std::move(fields)}};
}

TEST(AppLogPrinterTest, FirstLineMatchesTheFileFormat) {
  auto lines = AppLogPrinter().log(recordWith("boot", "log level updated", {{"verbose", true}, {"level", "trace"}}));
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0],
            R"(2026-03-01T09:15:02.123456Z INFO  boot      msg="log level updated" verbose=true level="trace")");
}

TEST(AppLogPrinterTest, CategoryPadding) {
  struct Case {
    const char* category;
    const char* expectedTail;
  };
  // The category fills ten columns, and a longer one is not cut. boot gets six spaces after it,
  // contest.qs has ten characters and so runs straight into msg=, and an empty category leaves ten
  // spaces.
  for (const auto& [category, expectedTail] :
       {Case{"boot", "INFO  boot      msg=\"m\""}, Case{"contest.qs", "INFO  contest.qsmsg=\"m\""},
        Case{"contest.answer", "INFO  contest.answermsg=\"m\""}, Case{"", "INFO            msg=\"m\""}}) {
    auto line = AppLogPrinter().log(recordWith(category, "m"))[0];
    EXPECT_TRUE(line.ends_with(expectedTail)) << line;
  }
}

TEST(AppLogPrinterTest, LevelNamesArePaddedToFive) {
  // The Z that ends the time and the x of the category fence the level in on both sides, so
  // missing or extra padding fails the search.
  for (auto [level, expected] : {std::pair{LogLevel::trace, "Z TRACE x"}, std::pair{LogLevel::debug, "Z DEBUG x"},
                                 std::pair{LogLevel::warning, "Z WARN  x"}, std::pair{LogLevel::error, "Z ERROR x"},
                                 std::pair{LogLevel::fatal, "Z FATAL x"}}) {
    auto record = recordWith("x", "m");
    record.level = level;
    EXPECT_NE(AppLogPrinter().log(record)[0].find(expected), std::string::npos);
  }
}

TEST(AppLogPrinterTest, MessageEscapingKeepsTheRecordOnOneLine) {
  // CRLF becomes one written \n, not two escapes, and quotes and backslashes gain a backslash. The
  // tab stays a real tab, which is why the expected text leaves the raw literal for it.
  auto line = AppLogPrinter().log(recordWith("db", "say \"hi\"\\ now\r\nnext\tline"))[0];
  EXPECT_TRUE(line.ends_with(R"(msg="say \"hi\"\\ now\nnext)"
                             "\tline\""))
      << line;
}

// Text from outside (a run file's call, a contest's name) can neither move a terminal's cursor, ring it,
// hide itself nor turn the line around where the log is read; the letters of every language stay as they are.
TEST(AppLogPrinterTest, ControlAndDirectionCharactersAreWrittenAsTheirEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"K1ABC\x1B[2J", R"(K1ABC\x1B[2J)"},
      {"ring\x07", R"(ring\x07)"},
      {"del\x7F", R"(del\x7F)"},
      {"\u202E10W-7202", R"(\u202E10W-7202)"},
      {"K1\u200BABC", R"(K1\u200BABC)"},
      {"next\u0085line", R"(next\u0085line)"},
      {"para\u2029graph", R"(para\u2029graph)"},
      {"bad\xFF"
       "byte",
       R"(bad\xFFbyte)"},
      {"Jos\u00E9 in \u6771\u4EAC", "Jos\u00E9 in \u6771\u4EAC"},
      {"tab\tstays", "tab\tstays"},
  };
  for (const auto& [text, shown] : cases) {
    const auto message = AppLogPrinter().log(recordWith("db", text))[0];
    EXPECT_TRUE(message.ends_with("msg=\"" + shown + "\"")) << message;
    auto record = recordWith("db", "m", {{"call", text}});
    // Error text goes through the same escaping as messages and fields, and its line break is
    // written as \n, so the error takes one line of its own.
    record.error = text + "\nsecond line";
    const auto lines = AppLogPrinter().log(record);
    EXPECT_TRUE(lines[0].ends_with("call=\"" + shown + "\"")) << lines[0];
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[1], "    error: " + shown + R"(\nsecond line)");
  }
}

TEST(AppLogPrinterTest, FieldRendering) {
  struct Case {
    LogValue value;
    const char* expected;  // what follows " k=", or nullptr when the field is left out
  };
  // A null field is left out, but null inside a list is written. A whole double keeps its .0, and
  // exponents carry a sign without leading zeros: 1e-7, not 1e-07. Lists, maps and objects are
  // quoted as one string, with the strings inside them unquoted.
  const Case cases[] = {
      {LogValue(nullptr), nullptr},
      {LogValue(""), R"("")"},
      {LogValue(42), "42"},
      {LogValue(-7), "-7"},
      {LogValue(1.0), "1.0"},
      {LogValue(0.25), "0.25"},
      {LogValue(1e21), "1e+21"},
      {LogValue(1e-7), "1e-7"},
      {LogValue(-2.5e-100), "-2.5e-100"},
      {LogValue(1e100), "1e+100"},
      {LogValue(1.5e300), "1.5e+300"},
      {LogValue(false), "false"},
      {LogValue("a \"b\"\n"), R"("a \"b\"\n")"},
      {LogValue(LogValue::List{1, "x", nullptr}), R"("[1, x, null]")"},
      {LogValue(LogValue::Map{{"path", "/tmp"}, {"n", 2}}), R"("{path: /tmp, n: 2}")"},
      {LogValue(LogValue::Object{"Mode.run"}), R"("Mode.run")"},
  };
  for (const auto& [value, expected] : cases) {
    auto line = AppLogPrinter().log(recordWith("c", "m", {{"k", value}}))[0];
    if (expected == nullptr) {
      EXPECT_TRUE(line.ends_with("msg=\"m\"")) << line;
    } else {
      EXPECT_TRUE(line.ends_with(std::string(" k=") + expected)) << line;
    }
  }
}

TEST(AppLogPrinterTest, ErrorAndStackTraceFollowAsIndentedLines) {
  auto record = recordWith("db", "insert failed");
  record.level = LogLevel::error;
  record.error = "SQLite::Exception: disk I/O error";
  // The empty lines before and after the frames are dropped: one record line, one error line and
  // three frames make five.
  record.stackTrace = "\n#0 insert\n#1 logQso\n#2 main\n\n";
  auto lines = AppLogPrinter().log(record);
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[1], "    error: SQLite::Exception: disk I/O error");
  EXPECT_EQ(lines[2], "    #0 insert");
  EXPECT_EQ(lines[4], "    #2 main");
}

}  // namespace
}  // namespace voxtrel::logging
