// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/operator/tuning_keys.h"

#include <set>

namespace voxtrel::contest_run {
using platform::KeyAction;
using platform::LogicalKey;

namespace {

// Translates between chord names as stored, chords, and the tuning actions that key events ask
// for. The key and modifier tables serve both tuningKeyNames, which joins them into names, and
// keyChordNamed, which takes a name apart again, so a new table entry is offered and understood
// alike. Bindings are loaded as text, made into a map of chords by tuningKeysFromSettings, and
// that map is searched by tuningActionOf for each key event.
struct NamedKey {
  std::string_view name;
  LogicalKey key;
};
constexpr std::array<NamedKey, 4> kDialKeys{{
    {"Up", LogicalKey::up},
    {"Down", LogicalKey::down},
    {"Page Up", LogicalKey::pageUp},
    {"Page Down", LogicalKey::pageDown},
}};

struct NamedModifiers {
  std::string_view prefix;
  platform::KeyModifiers modifiers;
};
constexpr std::array<NamedModifiers, 4> kModifiers{{
    {"", {}},
    {"Ctrl+", {.control = true}},
    {"Shift+", {.shift = true}},
    {"Alt+", {.alt = true}},
}};

// Alt letters the loggers' band maps use, and none of the window's own.
constexpr std::string_view kAltLetters = "MBK";

}  // namespace

int dialStepHz(TuningAction action) {
  switch (action) {
    case TuningAction::stepUp:
      return kDialStepHz;
    case TuningAction::stepDown:
      return -kDialStepHz;
    case TuningAction::kilohertzUp:
      return kFastDialStepHz;
    case TuningAction::kilohertzDown:
      return -kFastDialStepHz;
    case TuningAction::nextStationUp:
    case TuningAction::nextStationDown:
    case TuningAction::mark:
      return 0;
  }
  return 0;
}

// Built once and kept, so the span stays valid after the call. Four modifier prefixes with four
// keys give 16 names, and the three Alt letters bring them to 19.
std::span<const std::string> tuningKeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& modifiers : kModifiers) {
      for (const auto& key : kDialKeys) all.push_back(std::string(modifiers.prefix) + std::string(key.name));
    }
    for (const char letter : kAltLetters) all.push_back(std::string("Alt+") + letter);
    return all;
  }();
  return names;
}

std::optional<KeyChord> keyChordNamed(std::string_view name) {
  for (const auto& modifiers : kModifiers) {
    // The empty prefix fits every name, so a prefix that fits does not settle the matter:
    // "Ctrl+Up" is first sought whole among the keys, fails, and is found as "Up" once "Ctrl+" is
    // cut off.
    if (!name.starts_with(modifiers.prefix)) continue;
    const std::string_view rest = name.substr(modifiers.prefix.size());
    for (const auto& key : kDialKeys) {
      if (rest == key.name) return KeyChord{.key = key.key, .modifiers = modifiers.modifiers};
    }
  }
  // The length test comes first and keeps name[4] in range. Case counts: "Alt+M" is a chord,
  // "Alt+m" is not.
  if (name.size() == 5 && name.starts_with("Alt+") && kAltLetters.find(name[4]) != std::string_view::npos) {
    return KeyChord{.key = LogicalKey::letter, .character = name[4], .modifiers = {.alt = true}};
  }
  return std::nullopt;
}

TuningKeyBindings loadTuningKeyBindings(const settings::AppSettings& settings) {
  TuningKeyBindings bindings;
  for (std::size_t i = 0; i < kTuningActions.size(); ++i) {
    const auto stored = settings.keyBinding(kTuningActions[i].id);
    // Empty text needs its own test, as keyChordNamed finds no chord in it and an action whose key
    // was taken away would get its default back.
    const bool usable = stored && (stored->empty() || keyChordNamed(*stored).has_value());
    bindings[i] = usable ? *stored : std::string(kTuningActions[i].defaultKey);
  }
  return bindings;
}

// Comparing the texts is enough, because keyChordNamed accepts just one spelling for each chord.
bool tuningKeysAreDistinct(const TuningKeyBindings& bindings) {
  std::set<std::string> chords;
  for (const auto& chord : bindings) {
    if (!chord.empty() && !chords.insert(chord).second) return false;
  }
  return true;
}

TuningKeyMap tuningKeysFromSettings(const settings::AppSettings& settings) {
  const TuningKeyBindings bindings = loadTuningKeyBindings(settings);
  TuningKeyMap map;
  std::set<std::string> taken;
  for (std::size_t i = 0; i < kTuningActions.size(); ++i) {
    // A chord stored twice outside the dialog tunes as the first action that names it.
    if (bindings[i].empty() || !taken.insert(bindings[i]).second) continue;
    if (const auto chord = keyChordNamed(bindings[i])) map.emplace_back(*chord, kTuningActions[i].value);
  }
  return map;
}

std::optional<TuningAction> tuningActionOf(const platform::KeyEvent& event, const TuningKeyMap& keys) {
  if (event.action != KeyAction::down && event.action != KeyAction::repeat) return std::nullopt;
  for (const auto& [chord, action] : keys) {
    // Modifiers must match exactly, so Ctrl+Shift+Up does not act as "Ctrl+Up" or "Up".
    if (chord.key != event.key || chord.modifiers != event.modifiers) continue;
    // Only letter chords name a character; the others leave it 0, so whatever character an arrow
    // key's event carries is ignored.
    if (chord.key == LogicalKey::letter && chord.character != event.character) continue;
    // The station jumps repeat with a held key just as the dial steps do; the mark alone is held
    // back.
    if (event.action == KeyAction::repeat && action == TuningAction::mark) return std::nullopt;
    return action;
  }
  return std::nullopt;
}

}  // namespace voxtrel::contest_run
