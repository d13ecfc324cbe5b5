// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/app_log_printer.h"

#include <algorithm>
#include <cstdint>

#include "common/time_format.h"
#include "common/trim.h"
#include "common/utf8.h"

namespace voxtrel::logging {
namespace {

constexpr std::size_t kLevelWidth = 5;
constexpr std::size_t kCategoryWidth = 10;
constexpr std::string_view kTraceIndent = "    ";

// Pads but never cuts: "dxcc" at width 10 gets six spaces, and a longer text is added whole.
void appendPadded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// Whether the byte needs more than copying: an escaped one, a control, or the start of a non-ASCII character.
bool needsCare(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte >= 0x7F || c == '\\' || c == '"';
}

void appendHex(std::string& out, std::uint32_t value, int digits) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

// The code point of one well-formed character of more than one byte.
std::uint32_t codePointOf(std::string_view character) {
  const auto byte = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(character[at]));
  };
  std::uint32_t value = byte(0) & (0xFFU >> (character.size() + 1));
  for (std::size_t at = 1; at < character.size(); ++at) value = (value << 6) | (byte(at) & 0x3F);
  return value;
}

// A character from outside that would move a terminal's cursor, ring it, hide itself or turn the text where
// the log is read, written as its escape: "\x1B", "\u202E"; a byte that begins no character as "\xFF".
void appendEscapedCharacter(std::string_view character, std::string& out) {
  if (!isControlOrDirectionCharacter(character)) {
    out += character;
  } else if (character.size() == 1) {
    out += "\\x";
    appendHex(out, static_cast<unsigned char>(character.front()), 2);
  } else {
    out += "\\u";
    appendHex(out, codePointOf(character), 4);
  }
}

}  // namespace

void AppLogPrinter::escape(std::string_view text, std::string& out) {
  if (std::ranges::none_of(text, needsCare)) {
    out += text;
    return;
  }
  for (const std::string_view character : utf8Characters(text)) {
    const char c = character.front();
    if (character.size() > 1 || (needsCare(c) && c != '\\' && c != '"' && c != '\r' && c != '\n' && c != '\t')) {
      appendEscapedCharacter(character, out);
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
}

std::string AppLogPrinter::escape(std::string_view text) {
  std::string out;
  escape(text, out);
  return out;
}

std::vector<std::string> AppLogPrinter::log(const LogRecord& record) const {
  std::vector<std::string> lines;
  std::string& first = lines.emplace_back();
  first.reserve(96 + record.payload.message.size());
  appendUtcTimestamp(first, record.time);
  first += ' ';
  appendPadded(first, printedName(record.level), kLevelWidth);
  first += ' ';
  appendPadded(first, record.payload.category, kCategoryWidth);
  first += "msg=\"";
  escape(record.payload.message, first);
  first += '"';
  for (const auto& [key, value] : record.payload.fields) {
    if (value.isNull()) continue;
    first += ' ';
    first += key;
    first += '=';
    if (value.isBare()) {
      value.appendTextForm(first);
    } else if (const auto* text = std::get_if<std::string>(&value.variant())) {
      first += '"';
      escape(*text, first);
      first += '"';
    } else {
      first += '"';
      escape(value.textForm(), first);
      first += '"';
    }
  }
  if (record.error) {
    // Unquoted, as written; but what came from outside cannot break the line or hide itself in it.
    std::string& error = lines.emplace_back(std::string(kTraceIndent) + "error: ");
    for (const std::string_view character : utf8Characters(*record.error)) {
      if (character == "\r") continue;
      if (character == "\n") {
        error += "\\n";
      } else if (character == "\t") {
        error += character;
      } else {
        appendEscapedCharacter(character, error);
      }
    }
  }
  if (record.stackTrace) {
    std::string_view trace = trim(*record.stackTrace);
    // An empty trace still yields one indented empty line, as splitting an empty text gives one piece.
    std::size_t start = 0;
    for (;;) {
      std::size_t end = trace.find('\n', start);
      std::string_view piece =
          trace.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      lines.push_back(std::string(kTraceIndent) + std::string(piece));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  return lines;
}

}  // namespace voxtrel::logging
