/*
 * Turns the stored key names into one usable name per action and writes an edited set back,
 * pairing names and actions by their index in `kOperationActions`.
 */
#include "contest_run/session/key_bindings.h"

#include <set>

#include "contest_run/session/key_event_handler.h"

namespace voxtrel::contest_run {

KeyBindings loadKeyBindings(const settings::AppSettings& settings) {
  KeyBindings bindings;
  for (std::size_t i = 0; i < kOperationActions.size(); ++i) {
    const auto& action = kOperationActions[i];
    const auto stored = settings.keyBinding(action.id);
    // A name such as "F13" or "f1" is not recognised, so the action gets its default.
    const bool usable = stored && detail::_logicalFunctionKey(*stored).has_value();
    bindings[i] = usable ? *stored : std::string(action.defaultKey);
  }
  return bindings;
}

bool saveKeyBindings(settings::AppSettings& settings, const KeyBindings& bindings) {
  // A set drops duplicates, so a shared key makes it smaller than the array; this comes before any
  // write.
  if (std::set<std::string>(bindings.begin(), bindings.end()).size() != bindings.size()) return false;
  std::vector<std::pair<std::string, std::string>> stored;
  for (std::size_t i = 0; i < kOperationActions.size(); ++i) stored.emplace_back(kOperationActions[i].id, bindings[i]);
  settings.setKeyBindings(stored);
  return true;
}

}  // namespace voxtrel::contest_run
