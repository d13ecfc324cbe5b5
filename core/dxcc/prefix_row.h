// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace voxtrel::dxcc {

// One row of the prefix table: a prefix key and its DXCC entity, continent and zones.
struct PrefixRow {
  std::string call;
  std::int64_t dxccId = 0;
  std::string continent;
  std::optional<std::int64_t> cqz;
  std::optional<std::int64_t> ituz;

  // "PrefixRow(K, 291, NA, 5, 8)", absent zones as null.
  [[nodiscard]] std::string toString() const;

  bool operator==(const PrefixRow&) const = default;
};

}  // namespace voxtrel::dxcc
