// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voxtrel::training {

// The event of an assisted run that records a pre-fill: the call it was for and the exchange written.
inline constexpr const char* kPreFilledEvent = "pre-filled";

// What an assisted run teaches of one QSO.
enum class AssistedOutcome {
  // A busted call that is in the check list while the true call is not: the list offered it and he took it.
  typedFromCheckWindow,
  // The logged exchange is the pre-fill, and the pre-fill was wrong.
  preFillLeftWrong,
  // A call the list does not hold, copied right: the ear, not the list.
  uniqueAndRight,
};

[[nodiscard]] std::string_view id(AssistedOutcome outcome);
[[nodiscard]] std::optional<AssistedOutcome> assistedOutcomeFromId(std::string_view id);

struct AssistedResult {
  // As logged.
  std::string call;
  // As he was.
  std::string trueCall;
  AssistedOutcome outcome = AssistedOutcome::uniqueAndRight;

  // "typed from the check window, but he was K1ABC", "pre-fill left wrong", "unique, and right".
  [[nodiscard]] std::string told() const;
  bool operator==(const AssistedResult&) const = default;
};

}  // namespace voxtrel::training
