// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/assisted_result.h"

#include "common/named_values.h"

namespace voxtrel::training {
namespace {

// One table names each outcome for both directions, so `id` and `assistedOutcomeFromId` agree as
// long as every enumerator has its own row here, while `told` words a result for a reader.
constexpr NamedValues<AssistedOutcome, 3> kOutcomes{{{"typed-from-check-window", AssistedOutcome::typedFromCheckWindow},
                                                     {"pre-fill-left-wrong", AssistedOutcome::preFillLeftWrong},
                                                     {"unique-and-right", AssistedOutcome::uniqueAndRight}}};

}  // namespace

std::string_view id(AssistedOutcome outcome) { return nameOfValue(kOutcomes, outcome); }

std::optional<AssistedOutcome> assistedOutcomeFromId(std::string_view id) { return valueNamed(kOutcomes, id); }

std::string AssistedResult::told() const {
  switch (outcome) {
    case AssistedOutcome::typedFromCheckWindow:
      return "typed from the check window, but he was " + trueCall;
    case AssistedOutcome::preFillLeftWrong:
      return "pre-fill left wrong";
    // The break leads to the return after the switch, so a value outside the enumerators also
    // yields text and no path runs off the end.
    case AssistedOutcome::uniqueAndRight:
      break;
  }
  return "unique, and right";
}

}  // namespace voxtrel::training
