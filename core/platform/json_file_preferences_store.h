// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/preferences_store.h"
#include "async/worker_pool.h"

namespace voxtrel::platform {

// A value the store refuses to take (text that is not UTF-8 cannot be written to the file).
class PreferenceValueError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// What loading found besides the values, for the layer above to report.
struct PreferencesLoadReport {
  // Keys whose values are of kinds the store does not use; they stay in the file exactly as written.
  std::vector<std::string> keptUnknownKeys;
  // Set when the file could not be read as a store; the store then starts empty.
  std::optional<std::string> unreadableReason;
  // Where the unreadable file was moved; absent when it could not be moved (then it is never written).
  std::optional<std::filesystem::path> movedAsideTo;
};

// Preferences kept as one JSON object in a file. Every change rewrites the file atomically on a writer
// thread (a temporary file of its own, flushed to disk, renamed over the store), so a crash, a full disk
// or a second running instance never leaves an empty or half-written store.
class JsonFilePreferencesStore final : public PreferencesStore {
 public:
  static constexpr const char* kFileName = "settings.json";
  static constexpr const char* kRescueSuffix = ".corrupt";
  // A larger file is not a store of ours (the session history keeps it far below this).
  static constexpr std::uintmax_t kMaxFileSize = 4U << 20U;

  // Told, on the main loop, why a write failed; the changes stay in memory for this session.
  using WriteFailureListener = std::function<void(const std::string& reason)>;

  struct Loaded {
    std::unique_ptr<JsonFilePreferencesStore> store;
    PreferencesLoadReport report;
  };

  // Reads the store in `folder`. A file that cannot be read as a store (not a JSON object, nested too
  // deeply, or larger than kMaxFileSize) is moved aside to
  // "settings.json.corrupt" (or ".corrupt.1", ".corrupt.2", … when earlier rescue copies exist; none is
  // ever overwritten) and the store starts empty.
  [[nodiscard]] static Loaded load(const std::filesystem::path& folder, WriteFailureListener onWriteFailure = {});

  [[nodiscard]] std::optional<PreferenceValue> get(std::string_view key) const override;
  [[nodiscard]] std::optional<std::string> unreadableText(std::string_view key) const override;
  [[nodiscard]] std::vector<std::string> keys() const override;
  // Throws PreferenceValueError for text that is not UTF-8; the store is left as it was.
  void set(const std::string& key, PreferenceValue value) override;
  void setAll(std::vector<std::pair<std::string, PreferenceValue>> values) override;
  void setJsonText(const std::string& key, const std::string& jsonText) override;
  void remove(const std::string& key) override;
  [[nodiscard]] async::Task<void> whenPersisted() override;

  [[nodiscard]] const std::filesystem::path& file() const { return _file; }

 private:
  using Values = std::map<std::string, PreferenceValue, std::less<>>;
  using KeptTexts = std::map<std::string, std::string, std::less<>>;

  JsonFilePreferencesStore(std::filesystem::path file, Values values, KeptTexts kept, bool persistenceBlocked,
                           WriteFailureListener onWriteFailure);
  void _persist();

  std::filesystem::path _file;
  // Set when an unreadable file could not be moved aside: writing would destroy it, so this session's
  // changes stay in memory.
  bool _persistenceBlocked;
  Values _values;
  // Values of kinds the store does not use, as JSON text, written back untouched.
  KeptTexts _kept;
  WriteFailureListener _onWriteFailure;
  // Declared last, destroyed first: writes already queued still reach the disk.
  async::WorkerPool _writer{1};
};

}  // namespace voxtrel::platform
