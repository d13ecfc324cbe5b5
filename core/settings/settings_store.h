// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>

#include "platform/json_file_preferences_store.h"

namespace voxtrel::settings {

// Opens the preferences store in `folder` and reports on the log what loading found (values kept as
// written, an unreadable file moved aside) and, later, every write that fails.
[[nodiscard]] std::unique_ptr<platform::JsonFilePreferencesStore> openSettingsStore(
    const std::filesystem::path& folder);

}  // namespace voxtrel::settings
