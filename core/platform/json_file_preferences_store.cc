// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/json_file_preferences_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/bounded_json.h"
#include "common/move_aside.h"
#include "common/read_file.h"
#include "common/utf8.h"
#include "platform/atomic_file.h"
#include "async/main_loop.h"

namespace voxtrel::platform {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives the store's form of a JSON value, or nothing for null, an object, a mixed list or an
// integer that is too large; callers keep such a value as JSON text instead.
std::optional<PreferenceValue> fromJson(const json& value) {
  if (value.is_boolean()) return value.get<bool>();
  // The parser holds 5 as unsigned and -5 as signed, and the signed test below accepts both, so
  // the range check must come first: 9223372036854775808 is one past the limit and is turned down
  // here.
  if (value.is_number_unsigned()) {
    // Past 2^63 - 1 the value has no place among the store's integers.
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_array()) {
    std::vector<std::string> texts;
    for (const auto& element : value) {
      // One element that is not text turns down the whole list, so no list is stored with parts
      // missing. An empty array becomes an empty list.
      if (!element.is_string()) return std::nullopt;
      texts.push_back(element.get<std::string>());
    }
    return texts;
  }
  return std::nullopt;
}

// A save cut short by a kill (on a file system that cannot write an unnamed file) leaves its temporary
// beside the settings; only one program writes them, so at start every one of them is stale.
void removeStaleTemporaries(const fs::path& folder) {
  std::error_code error;
  const std::string prefix = std::string(JsonFilePreferencesStore::kFileName) + ".tmp-";
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().starts_with(prefix) && entry.is_regular_file(error)) {
      fs::remove(entry.path(), error);
    }
  }
}

json toJson(const PreferenceValue& value) {
  return std::visit([](const auto& v) { return json(v); }, value);
}

// Runs before a change touches either map, so a throw leaves the store as it was. Without it, bad
// text would only surface when the document is dumped, as the JSON library throws on invalid
// UTF-8.
void requireUtf8(const std::string& key, const PreferenceValue& value) {
  const auto check = [&](const std::string& text) {
    if (!isValidUtf8(text)) throw PreferenceValueError("The value of \"" + key + "\" is not valid UTF-8 text");
  };
  if (!isValidUtf8(key)) throw PreferenceValueError("A settings key is not valid UTF-8 text");
  if (const auto* text = std::get_if<std::string>(&value)) check(*text);
  if (const auto* texts = std::get_if<std::vector<std::string>>(&value)) {
    for (const auto& text : *texts) check(text);
  }
}

}  // namespace

JsonFilePreferencesStore::JsonFilePreferencesStore(fs::path file, Values values, KeptTexts kept,
                                                   bool persistenceBlocked, WriteFailureListener onWriteFailure)
    : _file(std::move(file)),
      _persistenceBlocked(persistenceBlocked),
      _values(std::move(values)),
      _kept(std::move(kept)),
      _onWriteFailure(std::move(onWriteFailure)) {}

// Sorts each entry of the file into one of two maps: values the store can use, and the JSON text
// of those it cannot. A missing file gives an empty store with an empty report, and nothing is
// written until the first change.
JsonFilePreferencesStore::Loaded JsonFilePreferencesStore::load(const fs::path& folder,
                                                                WriteFailureListener onWriteFailure) {
  const fs::path file = folder / kFileName;
  removeStaleTemporaries(folder);
  Values values;
  KeptTexts kept;
  PreferencesLoadReport report;
  bool persistenceBlocked = false;
  std::error_code error;
  if (fs::exists(file, error)) {
    // Shared by both ways a file can fail: the read being refused, and the text not being a JSON
    // object. Writing is blocked only when the move failed, because the old file is then still at
    // the path a save would replace.
    const auto unreadable = [&](std::string reason) {
      report.unreadableReason = std::move(reason);
      report.movedAsideTo = moveAside(file, kRescueSuffix);
      persistenceBlocked = !report.movedAsideTo;
    };
    std::optional<std::string> text;
    try {
      // Nothing the program writes comes near the limit; reading more would only cost memory, and a FIFO
      // in the file's place would hold the start for ever.
      text = readWholeFile(file, kMaxFileSize);
    } catch (const UnreadableFile& refused) {
      unreadable(refused.reason());
    }
    // Empty only when the read was refused, which has been reported by then.
    if (text) {
      const json document = parseBoundedJson(*text);
      if (document.is_object()) {
        for (const auto& [key, value] : document.items()) {
          if (auto converted = fromJson(value)) {
            values.emplace(key, std::move(*converted));
          } else {
            kept.emplace(key, value.dump());
            report.keptUnknownKeys.push_back(key);
          }
        }
      } else {
        unreadable("not a JSON object of at most " + std::to_string(kMaxJsonDepth) + " levels");
      }
    }
  }
  // The constructor is private, so std::make_unique could not call it.
  return Loaded{std::unique_ptr<JsonFilePreferencesStore>(new JsonFilePreferencesStore(
                    file, std::move(values), std::move(kept), persistenceBlocked, std::move(onWriteFailure))),
                std::move(report)};
}

std::optional<PreferenceValue> JsonFilePreferencesStore::get(std::string_view key) const {
  const auto found = _values.find(key);
  if (found == _values.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> JsonFilePreferencesStore::unreadableText(std::string_view key) const {
  const auto found = _kept.find(key);
  if (found == _kept.end()) return std::nullopt;
  return found->second;
}

// Lists usable values only, in key order; a key held as JSON text is left out and is reached
// through unreadableText.
std::vector<std::string> JsonFilePreferencesStore::keys() const {
  std::vector<std::string> names;
  names.reserve(_values.size());
  for (const auto& [key, value] : _values) names.push_back(key);
  return names;
}

void JsonFilePreferencesStore::set(const std::string& key, PreferenceValue value) {
  requireUtf8(key, value);
  // A key lives in one map at a time. Left in the other, its old text would still be answered by
  // unreadableText after the new value is set.
  _kept.erase(key);
  _values.insert_or_assign(key, std::move(value));
  _persist();
}

void JsonFilePreferencesStore::setAll(std::vector<std::pair<std::string, PreferenceValue>> values) {
  // Everything is checked before anything is stored, so one bad entry rejects the whole batch. The
  // batch then costs a single write, and for a key given twice the later value stays.
  for (const auto& [key, value] : values) requireUtf8(key, value);
  for (auto& [key, value] : values) {
    _kept.erase(key);
    _values.insert_or_assign(key, std::move(value));
  }
  _persist();
}

// Text such as "true" becomes an ordinary value through set, while an object such as {"a": 1} is
// kept as JSON text and its key leaves the usable values.
void JsonFilePreferencesStore::setJsonText(const std::string& key, const std::string& jsonText) {
  const json value = parseBoundedJson(jsonText);
  if (value.is_discarded()) throw PreferenceValueError("The value of \"" + key + "\" is not JSON");
  if (auto converted = fromJson(value)) {
    set(key, std::move(*converted));
    return;
  }
  requireUtf8(key, std::string());
  _values.erase(key);
  _kept.insert_or_assign(key, value.dump());
  _persist();
}

void JsonFilePreferencesStore::remove(const std::string& key) {
  // The sum runs both erases, where a logical "or" could skip the second. Removing an unknown key
  // causes no write.
  const bool removed = _values.erase(key) + _kept.erase(key) > 0;
  if (removed) _persist();
}

// Builds the whole document on the calling thread and hands the writer its own copy of path, text
// and listener, so later changes cannot alter a queued write. With one writer thread, saves land
// in the order of the changes and the newest ends up on disk.
void JsonFilePreferencesStore::_persist() {
  if (_persistenceBlocked) return;
  json document = json::object();
  for (const auto& [key, text] : _kept) document[key] = json::parse(text);
  for (const auto& [key, value] : _values) document[key] = toJson(value);
  // Looked up here, on the caller's side, for the job to use later. Without a main loop a failed
  // write is not reported.
  async::EventLoop* loop = async::hasMainLoop() ? &async::mainLoop() : nullptr;
  // Only valid UTF-8 is ever stored, so the text can always be written.
  _writer.submit([file = _file, text = document.dump(2), loop, listener = _onWriteFailure] {
    try {
      writeFileAtomically(file, text);
    } catch (const std::exception& error) {
      // The listener is posted rather than called, because this code runs on the writer thread.
      if (loop != nullptr && listener) loop->post([listener, reason = std::string(error.what())] { listener(reason); });
    }
  });
}

// Completion means the earlier writes were attempted, not that they succeeded: a failed one is
// caught in its job and goes to the listener alone.
async::Task<void> JsonFilePreferencesStore::whenPersisted() {
  // The writer runs its jobs in order, so an empty job finishes after every write queued before it.
  auto barrier = [] {};
  co_await async::onWorker(_writer, std::move(barrier));
}

}  // namespace voxtrel::platform
