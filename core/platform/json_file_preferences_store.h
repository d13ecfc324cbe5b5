#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "platform/preferences_store.h"
#include "platform/worker_pool.h"

namespace voxtrel::platform {

// Preferences kept as one JSON object in a file. Every change rewrites the file atomically on a writer
// thread (temporary file, flush to disk, rename), so a crash or a full disk never leaves half a store.
class JsonFilePreferencesStore final : public PreferencesStore {
 public:
  static constexpr const char* kFileName = "settings.json";

  // Reads the store in `folder`. A file that cannot be read as a store is moved aside to
  // "settings.json.corrupt" (never deleted), a warning is logged, and the store starts empty.
  [[nodiscard]] static std::unique_ptr<JsonFilePreferencesStore> load(const std::filesystem::path& folder);

  [[nodiscard]] std::optional<PreferenceValue> get(std::string_view key) const override;
  void set(const std::string& key, PreferenceValue value) override;
  void remove(const std::string& key) override;
  [[nodiscard]] Task<void> whenPersisted() override;

  [[nodiscard]] const std::filesystem::path& file() const { return _file; }

 private:
  JsonFilePreferencesStore(std::filesystem::path file, std::map<std::string, PreferenceValue, std::less<>> values,
                           bool persistenceBlocked);
  void _persist();

  std::filesystem::path _file;
  // Set when an unreadable file could not be moved aside: writing would destroy it, so this session's
  // changes stay in memory.
  bool _persistenceBlocked;
  std::map<std::string, PreferenceValue, std::less<>> _values;
  // Declared last, destroyed first: writes already queued still reach the disk.
  WorkerPool _writer{1};
};

}  // namespace voxtrel::platform
