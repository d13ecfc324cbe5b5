// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace voxtrel::logging {

// A field value of a log record: null, boolean, integer, real, text, list, map, or any other object
// already turned into its text form (which is printed quoted and never redacted).
class LogValue {
 public:
  using List = std::vector<LogValue>;
  using Map = std::vector<std::pair<std::string, LogValue>>;
  struct Object {
    std::string text;
  };
  using Variant = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, List, Map, Object>;

  LogValue() : _value(nullptr) {}
  LogValue(std::nullptr_t) : _value(nullptr) {}
  LogValue(bool value) : _value(value) {}
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>) LogValue(Integer value)
      : _value(static_cast<std::int64_t>(value)) {}
  LogValue(double value) : _value(value) {}
  LogValue(float value) : _value(static_cast<double>(value)) {}
  LogValue(std::string value) : _value(std::move(value)) {}
  LogValue(std::string_view value) : _value(std::string(value)) {}
  LogValue(const char* value) : _value(std::string(value)) {}
  LogValue(List value) : _value(std::move(value)) {}
  LogValue(Map value) : _value(std::move(value)) {}
  LogValue(Object value) : _value(std::move(value)) {}
  template <class T>
  LogValue(const std::optional<T>& value) : LogValue(value ? LogValue(*value) : LogValue(nullptr)) {}

  [[nodiscard]] const Variant& variant() const { return _value; }
  [[nodiscard]] bool isNull() const { return std::holds_alternative<std::nullptr_t>(_value); }
  // Printed bare (key=value) rather than quoted.
  [[nodiscard]] bool isBare() const {
    return std::holds_alternative<bool>(_value) || std::holds_alternative<std::int64_t>(_value) ||
           std::holds_alternative<double>(_value);
  }

  // The text form: numbers and booleans as printed bare, lists as "[a, b]", maps as "{k: v}", nested
  // text without quotes, null as "null".
  [[nodiscard]] std::string textForm() const;
  void appendTextForm(std::string& out) const;

 private:
  Variant _value;
};

using LogFields = std::vector<std::pair<std::string, LogValue>>;

// Shortest decimal that reads back as the same number, always with a fraction or an exponent (1.0, 0.25).
void appendReal(std::string& out, double value);

}  // namespace voxtrel::logging
