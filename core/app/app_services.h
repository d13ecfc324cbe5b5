#pragma once

#include <filesystem>
#include <memory>

#include "audio/audio_loader.h"
#include "audio/audio_player.h"
#include "audio/sdl_audio_engine.h"
#include "callsign/callsign_loader.h"
#include "db/app_database.h"
#include "db/database_location.h"
#include "dxcc/dxcc_manager.h"
#include "platform/directories.h"
#include "async/event_loop.h"
#include "platform/file_asset_bundle.h"
#include "platform/json_file_preferences_store.h"
#include "settings/app_settings.h"

namespace voxtrel {

// The one composition root: every application-wide service, created by the entry point in dependency
// order and destroyed in reverse, handed down by reference. Nothing else creates these services; only
// the loop, the worker pool and the logger are also reachable process-wide.
//
// Construction only wires; the boot steps do the work that may fail or wait (starting the audio engine,
// opening the preferences, locating the database, loading the prefix table and the callsign pool).
class AppServices {
 public:
  // The services of an installed program: XDG folders, the assets beside the executable.
  [[nodiscard]] static std::unique_ptr<AppServices> forInstallation(async::EventLoop& loop);

  AppServices(std::unique_ptr<platform::Directories> directories, std::filesystem::path assetFolder,
              async::EventLoop& loop);
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;
  ~AppServices();

  // The boot step that creates the preferences store (in the configuration folder) and the settings on it,
  // and sets the logger's verbosity from them. Once only.
  void openPreferences();

  [[nodiscard]] const platform::Directories& directories() const { return *_directories; }
  [[nodiscard]] platform::AssetBundle& assets() { return _assets; }
  [[nodiscard]] audio::SdlAudioEngine& audioEngine() { return _audioEngine; }
  [[nodiscard]] audio::AudioPlayer& player() { return _player; }
  [[nodiscard]] audio::AudioLoader& audioLoader() { return _audioLoader; }
  [[nodiscard]] db::DatabaseLocator& databaseLocator() { return _databaseLocator; }
  [[nodiscard]] db::AppDatabase& database() { return _database; }
  [[nodiscard]] dxcc::DxccManager& dxcc() { return _dxcc; }
  [[nodiscard]] callsign::CallsignLoader& callsigns() { return _callsigns; }
  [[nodiscard]] bool hasPreferences() const { return _preferences != nullptr; }
  // Only after `openPreferences`.
  [[nodiscard]] platform::PreferencesStore& preferences();
  [[nodiscard]] settings::AppSettings& settings();

 private:
  std::unique_ptr<platform::Directories> _directories;
  platform::FileAssetBundle _assets;
  audio::SdlAudioEngine _audioEngine;
  audio::AudioPlayer _player{_audioEngine};
  audio::AudioLoader _audioLoader{_assets};
  std::unique_ptr<platform::JsonFilePreferencesStore> _preferences;
  std::unique_ptr<settings::AppSettings> _settings;
  db::DatabaseLocator _databaseLocator{*_directories};
  db::AppDatabase _database{[this] { return _databaseLocator.ensureDatabaseReady(); }};
  dxcc::DxccManager _dxcc{_database};
  callsign::CallsignLoader _callsigns{_assets};
};

}  // namespace voxtrel
