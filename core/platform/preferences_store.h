// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "async/task.h"

namespace voxtrel::platform {

// The five kinds of value a preference may hold.
using PreferenceValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>>;

// A persistent per-user key-value store, loaded whole at creation. Reads answer from memory at once;
// writes change memory at once and reach the disk in the background.
class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  [[nodiscard]] virtual std::optional<PreferenceValue> get(std::string_view key) const = 0;
  // The stored JSON text of a value of none of the five kinds (kept on disk as it is until the key is
  // written), so that a reader who knows its form can still take what it holds.
  [[nodiscard]] virtual std::optional<std::string> unreadableText(std::string_view key) const = 0;
  // The keys of every value of the five kinds, in no promised order.
  [[nodiscard]] virtual std::vector<std::string> keys() const = 0;
  virtual void set(const std::string& key, PreferenceValue value) = 0;
  // Sets every value at once: they reach the disk together, so no reader (nor a kill between them) ever
  // sees some of them without the others.
  virtual void setAll(std::vector<std::pair<std::string, PreferenceValue>> values) = 0;
  // Stores the JSON text of a value of none of the five kinds (a list holding something that is not text),
  // written as it is and read back through `unreadableText`; a value of one of the five is stored as that.
  // Raises `std::invalid_argument` for a text that is not JSON.
  virtual void setJsonText(const std::string& key, const std::string& jsonText) = 0;
  virtual void remove(const std::string& key) = 0;
  // Completes once every change made so far has been persisted (or has failed to be).
  [[nodiscard]] virtual async::Task<void> whenPersisted() = 0;
};

}  // namespace voxtrel::platform
