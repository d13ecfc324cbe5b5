/*
 * Turns a log record into text lines. The first line holds timestamp, level, category, message and
 * fields; error and stack trace follow as indented lines of their own. Message and string values
 * pass through escape, so a line feed in them cannot split the first line.
 */
#include "logging/app_log_printer.h"

#include "common/time_format.h"
#include "common/trim.h"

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

}  // namespace

// Appends to out without clearing it. Backslashes are doubled so that a typed \n stays distinct
// from a real line feed.
void AppLogPrinter::escape(std::string_view text, std::string& out) {
  for (char c : text) {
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
  // This reference is valid only until the next push_back, which may reallocate, so the first line
  // is finished before any other is added.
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
    // Null fields vanish together with their key.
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
  if (record.error) lines.push_back(std::string(kTraceIndent) + "error: " + *record.error);
  if (record.stackTrace) {
    std::string_view trace = trim(*record.stackTrace);
    // An empty trace still yields one indented empty line, as splitting an empty text gives one piece.
    std::size_t start = 0;
    // For "a\nb" the first round adds "a" and sets start to 2; the second finds no line feed, adds
    // "b" and stops.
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
