// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace voxtrel {
namespace {

// The length of the well-formed sequence starting at `at`, or 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative
  // numbers.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Must come before the loop, which reads the following bytes without checking the end of the
  // text.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t continuation = byte(at + i);
    // Only the second byte has a narrowed range. E0 80 80 fails here because 0x80 is below 0xA0.
    const std::uint8_t min = i == 1 ? low : 0x80;
    const std::uint8_t max = i == 1 ? high : 0xBF;
    if (continuation < min || continuation > max) return 0;
  }
  return length;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::vector<std::string_view> utf8Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    // A malformed byte has length 0; taking it as 1 gives it a piece of its own and keeps the loop
    // moving.
    const std::size_t length = std::max<std::size_t>(1, sequenceLength(text, at));
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

std::string toValidUtf8(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  std::string valid;
  valid.reserve(text.size());
  for (const std::string_view character : utf8Characters(text)) {
    // Replacement is per byte, not per broken character: a three-byte character cut after two
    // bytes becomes two U+FFFD. Each adds three bytes, so the result may outgrow the reserved
    // size.
    valid += isValidUtf8(character) ? character : std::string_view("\xEF\xBF\xBD");
  }
  return valid;
}

std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

bool isControlOrDirectionCharacter(std::string_view character) {
  if (character.empty()) return false;
  const auto byte = static_cast<unsigned char>(character.front());
  // A well-formed character of one byte is below 0x80, so a single byte from 0x80 up is a stray
  // one. 0x7F is DEL.
  if (character.size() == 1) return byte < 0x20 || byte >= 0x7F;
  // C2 80 to C2 9F encode the C1 controls, U+0080 to U+009F.
  if (character.size() == 2 && byte == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0) return true;
  // The array size is written out and must grow with the list when a character is added.
  static constexpr std::array<std::string_view, 21> kRefused{
      "\u061C", "\u200B", "\u200C", "\u200D", "\u200E", "\u200F", "\u2028", "\u2029", "\u202A", "\u202B", "\u202C",
      "\u202D", "\u202E", "\u2060", "\u2066", "\u2067", "\u2068", "\u2069", "\uFEFF", "\u00AD", "\u180E"};
  return std::find(kRefused.begin(), kRefused.end(), character) != kRefused.end();
}

bool hasControlOrDirectionCharacters(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceLength(text, at);
    // Length 0 has to be tested first: it would pass an empty view, which counts as harmless, and
    // the loop would never advance.
    if (length == 0 || isControlOrDirectionCharacter(text.substr(at, length))) return true;
    at += length;
  }
  return false;
}

// Tabs and line ends are controls too, so text of several lines comes back as one, with U+FFFD at
// each break.
std::string withControlCharactersReplaced(std::string_view text) {
  if (!hasControlOrDirectionCharacters(text)) return std::string(text);
  std::string kept;
  for (const std::string_view character : utf8Characters(text))
    kept += isControlOrDirectionCharacter(character) ? std::string_view("\xEF\xBF\xBD") : character;
  return kept;
}

}  // namespace voxtrel
