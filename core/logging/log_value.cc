// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/log_value.h"

#include <charconv>
#include <cmath>

namespace voxtrel::logging {

// Turns field values into plain text by appending to one string passed by reference, so nested
// lists and maps need no temporary strings. Each variant alternative has its own branch, and lists
// and maps call the same method again for their elements. Reals are formatted apart, which keeps
// them distinguishable from integers and spells out NaN and the infinities.
void appendReal(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "Infinity" : "-Infinity";
    return;
  }
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const auto exponent = text.find('e');
  if (exponent == std::string_view::npos) {
    out += text;
    // The shortest form of 1.0 is "1"; the added fraction sets it apart from the integer 1.
    if (text.find('.') == std::string_view::npos) out += ".0";
    return;
  }
  // to_chars pads the exponent to two digits ("1e-07"); the log shows it unpadded ("1e-7").
  std::size_t digits = exponent + 2;
  while (digits + 1 < text.size() && text[digits] == '0') ++digits;
  // For "1e-07" the exponent mark is at 1, so this part is "1e-"; the loop has moved digits from 3
  // to 4, and the next part is "7".
  out += text.substr(0, exponent + 2);
  out += text.substr(digits);
}

void LogValue::appendTextForm(std::string& out) const {
  std::visit(
      [&out](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += value ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          // The longest value, the minimum, takes 20 characters, so the conversion cannot run out
          // of room.
          char buffer[24];
          auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
          out.append(buffer, end);
        } else if constexpr (std::is_same_v<T, double>) {
          appendReal(out, value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          out += value;
        } else if constexpr (std::is_same_v<T, List>) {
          out += '[';
          for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ", ";
            value[i].appendTextForm(out);
          }
          out += ']';
        } else if constexpr (std::is_same_v<T, Map>) {
          out += '{';
          for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ", ";
            out += value[i].first;
            out += ": ";
            value[i].second.appendTextForm(out);
          }
          out += '}';
        } else {
          out += value.text;
        }
      },
      _value);
}

std::string LogValue::textForm() const {
  std::string out;
  appendTextForm(out);
  return out;
}

}  // namespace voxtrel::logging
