// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/test_faults.h"

#include <cstdlib>
#include <string>

namespace voxtrel::ui {

// Compares `place` with each listed name as a whole, and returns quietly when the variable is
// unset or no name matches.
void raiseTestFaultIfAsked(std::string_view place) {
  const char* asked = std::getenv("VOXTREL_TEST_FAULTS");
  if (asked == nullptr) return;
  std::string_view places = asked;
  while (!places.empty()) {
    const auto comma = places.find(',');
    // At the last name `comma` is npos, and substr then takes all that is left.
    if (places.substr(0, comma) == place) throw TestFault("Test fault raised in " + std::string(place));
    if (comma == std::string_view::npos) break;
    places.remove_prefix(comma + 1);
  }
}

}  // namespace voxtrel::ui
