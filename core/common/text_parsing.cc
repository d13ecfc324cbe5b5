// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_parsing.h"

#include <algorithm>
#include <charconv>

namespace voxtrel {

// Cuts text into pieces, words or lines, and converts between integers and decimal text. The
// functions share no state and do not call each other. `splitText` and `splitWords` return views
// into the caller's text, which must outlive them, while `splitLines` returns copies.
std::vector<std::string_view> splitText(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    // The piece is stored before this test, so empty text gives one empty piece and "a|" gives "a"
    // and "".
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    // After the last word the search finds nothing and returns npos; the minimum turns that into
    // the end of the text.
    const auto end = std::min(text.find_first_of(" \t", start), text.size());
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Skips the LF of a CRLF pair, which would otherwise add an empty line after each one.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
  // from_chars takes a minus sign itself; a plus is ours to take, and only in front of a digit.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this test "+-5" would reach from_chars as "-5" and be accepted with two signs.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be compared too: "12x"
  // is refused here.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string withThousandsSeparators(std::int64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // A comma goes where a multiple of three digits remains, but not right after the sign:
    // "-830000" becomes "-830,000", not "-,830,000".
    if (at > 0 && digits[at - 1] != '-' && (digits.size() - at) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[at]);
  }
  return grouped;
}

}  // namespace voxtrel
