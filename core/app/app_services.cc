/*
 * Wires the application-wide services first and opens the preferences as a separate step. Until
 * openPreferences() has run, preferences() and settings() throw std::logic_error, and a second
 * opening throws as well.
 */
#include "app/app_services.h"

#include <stdexcept>

#include "logging/log.h"
#include "platform/xdg_directories.h"
#include "settings/settings_store.h"

namespace voxtrel {

std::unique_ptr<AppServices> AppServices::forInstallation(async::EventLoop& loop) {
  auto directories = std::make_unique<platform::XdgDirectories>();
  // Worked out before the next statement moves the directories away.
  auto assetFolder = directories->executableFolder() / "assets";
  return std::make_unique<AppServices>(std::move(directories), std::move(assetFolder), loop);
}

AppServices::AppServices(std::unique_ptr<platform::Directories> directories, std::filesystem::path assetFolder,
                         async::EventLoop& loop)
    : _directories(std::move(directories)), _assets(std::move(assetFolder)), _audioEngine(loop) {}

AppServices::~AppServices() = default;

void AppServices::openPreferences() {
  if (_preferences) throw std::logic_error("The preferences are already open");
  _preferences = settings::openSettingsStore(_directories->applicationConfig());
  // The settings are built on the store, so the store comes first; as the earlier member it is
  // also destroyed after them.
  _settings = std::make_unique<settings::AppSettings>(*_preferences);
  logging::log().setVerbose(_settings->verboseLogging());
}

platform::PreferencesStore& AppServices::preferences() {
  if (!_preferences) throw std::logic_error("The preferences are not open yet");
  return *_preferences;
}

settings::AppSettings& AppServices::settings() {
  if (!_settings) throw std::logic_error("The preferences are not open yet");
  return *_settings;
}

}  // namespace voxtrel
