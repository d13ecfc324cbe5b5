// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

namespace voxtrel::contest_type {

// An ARRL or RAC section of the Sweepstakes exchange, with the call areas whose stations are in it: a US
// call-area digit ("1") or Canadian prefixes ("VE1", "VO").
struct ArrlRacSection {
  std::string_view code;
  std::string_view name;
  bool canadian = false;
  std::vector<std::string_view> callAreas;
};

// The sections in the sponsors' order (generated from their list by tools/convert_sections.py).
[[nodiscard]] const std::vector<ArrlRacSection>& arrlRacSections();

}  // namespace voxtrel::contest_type
