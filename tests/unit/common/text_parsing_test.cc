// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_parsing.h"

#include <gtest/gtest.h>

#include "common/utf8.h"

namespace voxtrel {
namespace {

// Covers three steps of reading text, each with a table: splitting it into lines, reading a whole
// number, and checking and cutting up UTF-8. A line end closes a line and opens no new one, so a
// final one adds nothing, while a text of a single line end still gives one empty line.
TEST(SplitLinesTest, EveryLineEndAndNoFinalLineEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"K1ABC\r\nDL1XYZ\n\nja1aaa", {"K1ABC", "DL1XYZ", "", "ja1aaa"}},
      {"K1ABC\n", {"K1ABC"}},
      {"A\rB\r\rC\r\n", {"A", "B", "", "C"}},
      {"", {}},
      {"\n", {""}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(splitLines(text), lines) << text;
}

// Either the whole text is a number or there is no value; a space or a decimal point is enough to
// refuse it. The last two rows lie on either side of the largest 64-bit value: one past it gives
// no value instead of wrapping.
TEST(ParseIntegerTest, AtMostOneSignAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"0", 0},
      {"+-5", std::nullopt},
      {"-+5", std::nullopt},
      {"--5", std::nullopt},
      {"++5", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1.5", std::nullopt},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(parseInteger(text), value) << '"' << text << '"';
}

// Broken text is cut up without losing a byte: each byte that belongs to no valid character comes
// back as a piece of its own, so the overlong pair C0 AF gives two pieces.
TEST(Utf8Test, ValidityAndCharacters) {
  struct Case {
    std::string text;
    bool valid;
    std::vector<std::string> characters;
  };
  const Case cases[] = {
      {"JA1/P", true, {"J", "A", "1", "/", "P"}},
      {"Ä5\xE2\x82\xAC", true, {"Ä", "5", "\xE2\x82\xAC"}},
      {"\xF0\x9F\x93\xBB", true, {"\xF0\x9F\x93\xBB"}},
      {"A\xFF"
       "B",
       false,
       {"A", "\xFF", "B"}},
      {"\xC3", false, {"\xC3"}},                                      // cut short
      {"\xC0\xAF", false, {"\xC0", "\xAF"}},                          // overlong
      {"\xED\xA0\x80", false, {"\xED", "\xA0", "\x80"}},              // surrogate
      {"\xF4\x90\x80\x80", false, {"\xF4", "\x90", "\x80", "\x80"}},  // past U+10FFFF
      {"", true, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
    const auto characters = utf8Characters(c.text);
    EXPECT_EQ(std::vector<std::string>(characters.begin(), characters.end()), c.characters) << c.text;
  }
}

}  // namespace
}  // namespace voxtrel
