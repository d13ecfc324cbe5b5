#include "platform/json_file_preferences_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "logging/app_logger.h"
#include "platform/main_loop.h"

namespace voxtrel::platform {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kCategory = "settings";

std::optional<PreferenceValue> fromJson(const json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_array()) {
    std::vector<std::string> texts;
    for (const auto& element : value) {
      if (!element.is_string()) return std::nullopt;
      texts.push_back(element.get<std::string>());
    }
    return texts;
  }
  return std::nullopt;
}

json toJson(const PreferenceValue& value) {
  return std::visit([](const auto& v) { return json(v); }, value);
}

// Writes the whole text beside the target, makes it durable, then renames it over the target.
void writeAtomically(const fs::path& target, const std::string& text) {
  fs::create_directories(target.parent_path());
  const fs::path temporary = target.string() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + temporary.string() + ": " + std::strerror(errno));
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      throw std::runtime_error("cannot write " + temporary.string() + ": " + reason);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(temporary.c_str());
    throw std::runtime_error("cannot flush " + temporary.string() + ": " + reason);
  }
  fs::rename(temporary, target);
}

}  // namespace

JsonFilePreferencesStore::JsonFilePreferencesStore(fs::path file,
                                                   std::map<std::string, PreferenceValue, std::less<>> values,
                                                   bool persistenceBlocked)
    : _file(std::move(file)), _persistenceBlocked(persistenceBlocked), _values(std::move(values)) {}

std::unique_ptr<JsonFilePreferencesStore> JsonFilePreferencesStore::load(const fs::path& folder) {
  const fs::path file = folder / kFileName;
  std::map<std::string, PreferenceValue, std::less<>> values;
  bool persistenceBlocked = false;
  std::error_code error;
  if (fs::exists(file, error)) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    json document = json::parse(text.str(), nullptr, false);
    if (!in.bad() && document.is_object()) {
      for (const auto& [key, value] : document.items()) {
        if (auto converted = fromJson(value)) {
          values.emplace(key, std::move(*converted));
        } else {
          logging::log().warn("settings value of an unknown kind ignored", kCategory, {.fields = {{"key", key}}});
        }
      }
    } else {
      const fs::path aside = file.string() + ".corrupt";
      fs::rename(file, aside, error);
      persistenceBlocked = static_cast<bool>(error);
      logging::log().warn("settings file unreadable, starting with defaults", kCategory,
                          {.fields = {{"file", file.string()},
                                      {"moved_to", error ? logging::LogValue(nullptr) : logging::LogValue(aside.string())},
                                      {"error", error ? error.message() : std::string("not a JSON object")}}});
    }
  }
  return std::unique_ptr<JsonFilePreferencesStore>(
      new JsonFilePreferencesStore(file, std::move(values), persistenceBlocked));
}

std::optional<PreferenceValue> JsonFilePreferencesStore::get(std::string_view key) const {
  const auto found = _values.find(key);
  if (found == _values.end()) return std::nullopt;
  return found->second;
}

void JsonFilePreferencesStore::set(const std::string& key, PreferenceValue value) {
  _values.insert_or_assign(key, std::move(value));
  _persist();
}

void JsonFilePreferencesStore::remove(const std::string& key) {
  if (_values.erase(key) > 0) _persist();
}

void JsonFilePreferencesStore::_persist() {
  if (_persistenceBlocked) return;
  json document = json::object();
  for (const auto& [key, value] : _values) document[key] = toJson(value);
  EventLoop* loop = hasMainLoop() ? &mainLoop() : nullptr;
  _writer.submit([file = _file, text = document.dump(2), loop] {
    try {
      writeAtomically(file, text);
    } catch (const std::exception& error) {
      // The value stays in memory for this session; say so where logging lives.
      auto report = [message = std::string(error.what())] {
        logging::log().warn("settings could not be saved", kCategory, {.error = message});
      };
      if (loop != nullptr) loop->post(report);
    }
  });
}

Task<void> JsonFilePreferencesStore::whenPersisted() {
  // The writer runs its jobs in order, so an empty job finishes after every write queued before it.
  auto barrier = [] {};
  co_await onWorker(_writer, std::move(barrier));
}

}  // namespace voxtrel::platform
