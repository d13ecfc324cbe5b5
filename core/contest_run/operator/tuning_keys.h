// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard_hook.h"
#include "settings/app_settings.h"

namespace voxtrel::contest_run {

// What the operator does to his radio and his band map from the keyboard: a step of the dial either way,
// a jump to the next station the band map holds, or a mark for the station on his frequency.
enum class TuningAction { stepUp, stepDown, kilohertzUp, kilohertzDown, nextStationUp, nextStationDown, mark };

// The small and the large step of the dial, as a radio's knob and its fast knob turn it.
inline constexpr int kDialStepHz = 50;
inline constexpr int kFastDialStepHz = 1000;

struct TuningActionInfo {
  TuningAction value;
  std::string_view id;          // stored in the key-binding settings beside the function keys
  std::string_view label;       // shown in the key-binding dialog
  std::string_view defaultKey;  // one of `tuningKeyNames`
};

constexpr std::array<TuningActionInfo, 7> kTuningActions{{
    {TuningAction::stepUp, "tune-up", "Tune up 50 Hz", "Up"},
    {TuningAction::stepDown, "tune-down", "Tune down 50 Hz", "Down"},
    {TuningAction::kilohertzUp, "tune-up-khz", "Tune up 1 kHz", "Page Up"},
    {TuningAction::kilohertzDown, "tune-down-khz", "Tune down 1 kHz", "Page Down"},
    {TuningAction::nextStationUp, "next-station-up", "Next station up", "Ctrl+Up"},
    {TuningAction::nextStationDown, "next-station-down", "Next station down", "Ctrl+Down"},
    {TuningAction::mark, "mark-station", "Mark the station", "Alt+M"},
}};

// How far a step action moves the dial, in hertz; 0 for the actions that are no step.
[[nodiscard]] int dialStepHz(TuningAction action);

// A key with the modifiers that must be held with it, and no others.
struct KeyChord {
  platform::LogicalKey key = platform::LogicalKey::other;
  char character = 0;
  platform::KeyModifiers modifiers;

  bool operator==(const KeyChord&) const = default;
};

// The names of the chords a tuning action may be bound to, in the order the dialog offers them: the
// arrow and page keys alone or with Ctrl, Shift or Alt, and a few Alt letters that no command uses. The
// function keys are the commands' own, and Alt-W is the wipe's.
[[nodiscard]] std::span<const std::string> tuningKeyNames();
// The chord of one of `tuningKeyNames`; none for any other text.
[[nodiscard]] std::optional<KeyChord> keyChordNamed(std::string_view name);

// Each tuning action with the chord bound to it; an action bound to none is left out.
using TuningKeyMap = std::vector<std::pair<KeyChord, TuningAction>>;

// The stored chord of each action, its default where nothing usable is stored, or none where the
// operator took its key away.
[[nodiscard]] TuningKeyMap tuningKeysFromSettings(const settings::AppSettings& settings);

// The action a key event sends: when its key goes down, and for the dial also while it repeats, as a
// knob held turning; a mark only once per press. None for every other event.
[[nodiscard]] std::optional<TuningAction> tuningActionOf(const platform::KeyEvent& event, const TuningKeyMap& keys);

// The chord named in the key-binding dialog for each tuning action, in the order of `kTuningActions`, or
// "" for an action bound to none.
using TuningKeyBindings = std::array<std::string, kTuningActions.size()>;
[[nodiscard]] TuningKeyBindings loadTuningKeyBindings(const settings::AppSettings& settings);
// Whether no two actions share a chord: only then may the bindings be stored (with the function keys',
// `saveKeyBindings`).
[[nodiscard]] bool tuningKeysAreDistinct(const TuningKeyBindings& bindings);

}  // namespace voxtrel::contest_run
