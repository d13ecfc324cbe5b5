// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/redaction.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace voxtrel::logging {
namespace {

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

void addCandidate(std::vector<std::string>& candidates, std::string candidate) {
  // A home of "/" (services often run so) would turn every separator into "~" and make paths unreadable.
  if (candidate == "/" || candidate == "\\") return;
  if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end()) {
    candidates.push_back(std::move(candidate));
  }
}

// Each pass copies the text once with its matches replaced: replacing in place would move the rest of a
// long message once per match.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::size_t position = text.find(from);
  if (position == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (; position != std::string::npos; position = text.find(from, copied)) {
    out.append(text, copied, position - copied);
    out += to;
    copied = position + from.size();
  }
  out.append(text, copied, std::string::npos);
  text = std::move(out);
}

// Whitespace as regular expressions' \s sees it in ASCII text.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The length of a run of at least one character that is not a separator nor white space, or 0.
std::size_t userNameLength(std::string_view text, std::size_t from, bool backslashSeparates) {
  std::size_t end = from;
  while (end < text.size() && text[end] != '/' && !isSpace(text[end]) && !(backslashSeparates && text[end] == '\\')) {
    ++end;
  }
  return end - from;
}

struct Match {
  std::size_t position;
  std::size_t length;
};

// "/(?:Users|home)/[^/\s]+", leftmost match starting at or after `from`.
std::optional<Match> findPosixHome(std::string_view text, std::size_t from) {
  for (std::size_t i = text.find('/', from); i != std::string_view::npos; i = text.find('/', i + 1)) {
    std::string_view rest = text.substr(i + 1);
    std::size_t prefix = 0;
    if (rest.starts_with("Users/")) {
      prefix = 7;
    } else if (rest.starts_with("home/")) {
      prefix = 6;
    } else {
      continue;
    }
    std::size_t name = userNameLength(text, i + prefix, false);
    if (name > 0) return Match{i, prefix + name};
  }
  return std::nullopt;
}

bool isSlash(char c) { return c == '/' || c == '\\'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "[A-Za-z]:[\\/]Users[\\/][^\\/\s]+", leftmost match starting at or after `from`.
std::optional<Match> findWindowsHome(std::string_view text, std::size_t from) {
  // The drive letter stands before the colon, so the colon of a match at `from` is at `from + 1`.
  for (std::size_t i = text.find(':', from + 1); i != std::string_view::npos; i = text.find(':', i + 1)) {
    if (!isAsciiLetter(text[i - 1])) continue;
    if (i + 8 > text.size() || !isSlash(text[i + 1]) || text.substr(i + 2, 5) != "Users" || !isSlash(text[i + 7])) {
      continue;
    }
    std::size_t name = userNameLength(text, i + 8, true);
    if (name > 0) return Match{i - 1, 9 + name};
  }
  return std::nullopt;
}

template <class Finder>
void replacePattern(std::string& text, Finder find, bool everyMatch) {
  auto match = find(text, 0);
  if (!match) return;
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (; match; match = everyMatch ? find(text, copied) : std::nullopt) {
    out.append(text, copied, match->position - copied);
    out += '~';
    copied = match->position + match->length;
  }
  out.append(text, copied, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::vector<std::string> homeCandidates() {
  std::vector<std::string> candidates;
  for (const char* name : {"HOME", "USERPROFILE"}) {
    if (auto value = environment(name); value && !value->empty()) addCandidate(candidates, std::string(*value));
  }
  auto user = environment("USER");
  if (!user) user = environment("USERNAME");
  if (!user || user->empty()) return candidates;
  addCandidate(candidates, "/Users/" + std::string(*user));
  addCandidate(candidates, "/home/" + std::string(*user));
  if (auto drive = environment("SystemDrive"); drive && !drive->empty()) {
    addCandidate(candidates, std::string(*drive) + "\\Users\\" + std::string(*user));
  }
  return candidates;
}

HomeRedactor::HomeRedactor() : HomeRedactor(homeCandidates()) {}

HomeRedactor::HomeRedactor(std::vector<std::string> candidates) : _candidates(std::move(candidates)) {
  // Each home is also looked for with its backslashes turned into slashes; made once, not per text.
  _forwardSlashed.reserve(_candidates.size());
  for (auto candidate : _candidates) {
    std::replace(candidate.begin(), candidate.end(), '\\', '/');
    _forwardSlashed.push_back(std::move(candidate));
  }
}

std::string HomeRedactor::_redact(std::string_view input, bool everyMatch) const {
  std::string text(input);
  if (text.empty()) return text;
  for (std::size_t i = 0; i < _candidates.size(); ++i) {
    replaceAll(text, _forwardSlashed[i], "~");
    replaceAll(text, _candidates[i], "~");
  }
  replacePattern(text, findPosixHome, everyMatch);
  replacePattern(text, findWindowsHome, everyMatch);
  return text;
}

std::string HomeRedactor::redactPath(std::string_view text) const { return _redact(text, false); }

std::string HomeRedactor::redactText(std::string_view text) const { return _redact(text, true); }

LogValue HomeRedactor::redactValue(const LogValue& value) const {
  const auto& variant = value.variant();
  if (const auto* text = std::get_if<std::string>(&variant)) return LogValue(redactPath(*text));
  if (const auto* list = std::get_if<LogValue::List>(&variant)) {
    LogValue::List redacted;
    redacted.reserve(list->size());
    for (const auto& element : *list) redacted.push_back(redactValue(element));
    return LogValue(std::move(redacted));
  }
  if (const auto* map = std::get_if<LogValue::Map>(&variant)) {
    LogValue::Map redacted;
    redacted.reserve(map->size());
    for (const auto& [key, element] : *map) redacted.emplace_back(key, redactValue(element));
    return LogValue(std::move(redacted));
  }
  return value;
}

LogFields HomeRedactor::redactFields(const LogFields& fields) const {
  LogFields redacted;
  if (fields.empty()) return redacted;
  redacted.reserve(fields.size());
  for (const auto& [key, value] : fields) redacted.emplace_back(key, redactValue(value));
  return redacted;
}

std::string redactPath(std::string_view text) { return HomeRedactor().redactPath(text); }

std::string redactText(std::string_view text) { return HomeRedactor().redactText(text); }

}  // namespace voxtrel::logging
