// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace voxtrel {

// A table of the names a file may use for the values of an enumeration, in the order they are listed.
template <class Value, std::size_t N>
using NamedValues = std::array<std::pair<std::string_view, Value>, N>;

template <class Value, std::size_t N>
[[nodiscard]] std::optional<Value> valueNamed(const NamedValues<Value, N>& table, std::string_view name) {
  for (const auto& [valueName, value] : table) {
    if (valueName == name) return value;
  }
  return std::nullopt;
}

template <class Value, std::size_t N>
[[nodiscard]] std::string_view nameOfValue(const NamedValues<Value, N>& table, Value value) {
  for (const auto& [valueName, known] : table) {
    if (known == value) return valueName;
  }
  return {};
}

// Every name, in order, parted by ", " (for a message that says what was expected).
template <class Value, std::size_t N>
[[nodiscard]] std::string namesOf(const NamedValues<Value, N>& table) {
  std::string names;
  for (const auto& [valueName, value] : table) names += (names.empty() ? "" : ", ") + std::string(valueName);
  return names;
}

}  // namespace voxtrel
