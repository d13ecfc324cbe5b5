// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_store.h"

#include "logging/log.h"

namespace voxtrel::settings {
namespace {

// Opens the preferences store and turns what loading found, and later failed saves, into log
// warnings under one category.
constexpr const char* kCategory = "settings";

void reportLoad(const std::filesystem::path& file, const platform::PreferencesLoadReport& report) {
  for (const auto& key : report.keptUnknownKeys) {
    logging::log().warn("settings value of an unknown kind kept as written", kCategory, {.fields = {{"key", key}}});
  }
  if (report.unreadableReason) {
    // A null moved_to tells the log's reader that the unreadable file was not moved aside.
    logging::log().warn("settings file unreadable, starting with defaults", kCategory,
                        {.fields = {{"file", file.string()},
                                    {"moved_to", report.movedAsideTo ? logging::LogValue(report.movedAsideTo->string())
                                                                     : logging::LogValue(nullptr)},
                                    {"error", *report.unreadableReason}}});
  }
}

}  // namespace

std::unique_ptr<platform::JsonFilePreferencesStore> openSettingsStore(const std::filesystem::path& folder) {
  // The callback captures nothing, so it stays valid after this function returns.
  auto loaded = platform::JsonFilePreferencesStore::load(folder, [](const std::string& reason) {
    logging::log().warn("settings could not be saved", kCategory, {.error = reason});
  });
  reportLoad(loaded.store->file(), loaded.report);
  // Returning a member is not an implicit move and a unique_ptr cannot be copied, hence std::move.
  // It empties loaded.store, so reportLoad must come first.
  return std::move(loaded.store);
}

}  // namespace voxtrel::settings
