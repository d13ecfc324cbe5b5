// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "contest_run/operator/tuning_keys.h"
#include "contest_run/shared/operation_event.h"
#include "settings/app_settings.h"

namespace voxtrel::contest_run {

// The function key ("F1" to "F12") of each operator action, in the order of
// `kOperationActions`, or "" for an action bound to none: what the function-key dialog edits.
using KeyBindings = std::array<std::string, kOperationActions.size()>;

// The stored key of each action, or its default where nothing usable is stored.
[[nodiscard]] KeyBindings loadKeyBindings(const settings::AppSettings& settings);
// Stores every key, changed or not ("" unbinds), the function keys' and the tuning keys' in one write;
// stores nothing and answers false when two commands of either set share a key.
[[nodiscard]] bool saveKeyBindings(settings::AppSettings& settings, const KeyBindings& bindings,
                                   const TuningKeyBindings& tuning);
// The function keys alone, the tuning keys kept as they are stored.
[[nodiscard]] bool saveKeyBindings(settings::AppSettings& settings, const KeyBindings& bindings);

}  // namespace voxtrel::contest_run
