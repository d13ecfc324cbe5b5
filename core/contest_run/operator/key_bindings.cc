// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/operator/key_bindings.h"

#include <set>

#include "contest_run/operator/key_event_handler.h"

namespace voxtrel::contest_run {

// Moves the operator's key choices between the settings and the arrays the key dialog edits.
// Loading takes stored text only when it is empty or a name _logicalFunctionKey knows, so a stored
// "F13" loads as the action's default. Saving checks both sets of keys for duplicates before it
// builds the single list for the settings, so a refused save leaves them as they were.
KeyBindings loadKeyBindings(const settings::AppSettings& settings) {
  KeyBindings bindings;
  for (std::size_t i = 0; i < kOperationActions.size(); ++i) {
    const auto& action = kOperationActions[i];
    const auto stored = settings.keyBinding(action.id);
    // "" is a key taken away, as the run reads it.
    const bool usable = stored && (stored->empty() || detail::_logicalFunctionKey(*stored).has_value());
    bindings[i] = usable ? *stored : std::string(action.defaultKey);
  }
  return bindings;
}

bool saveKeyBindings(settings::AppSettings& settings, const KeyBindings& bindings, const TuningKeyBindings& tuning) {
  // Commands left without a key share none.
  std::set<std::string> keys;
  for (const auto& key : bindings) {
    if (!key.empty() && !keys.insert(key).second) return false;
  }
  if (!tuningKeysAreDistinct(tuning)) return false;
  std::vector<std::pair<std::string, std::string>> stored;
  for (std::size_t i = 0; i < kOperationActions.size(); ++i) stored.emplace_back(kOperationActions[i].id, bindings[i]);
  for (std::size_t i = 0; i < kTuningActions.size(); ++i) stored.emplace_back(kTuningActions[i].id, tuning[i]);
  settings.setKeyBindings(stored);
  return true;
}

bool saveKeyBindings(settings::AppSettings& settings, const KeyBindings& bindings) {
  // The stored tuning chords pass through the same duplicate check, so two equal ones there make
  // this save answer false as well.
  return saveKeyBindings(settings, bindings, loadTuningKeyBindings(settings));
}

}  // namespace voxtrel::contest_run
