// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

namespace voxtrel::contest_type {

// A data file the program carries within itself.
struct ShippedFile {
  std::string_view name;
  std::string_view text;
};

// The contest files of assets/contests, in file-name order (the order of the contest list).
[[nodiscard]] const std::vector<ShippedFile>& shippedContestFiles();
// assets/names/first_names.txt: the first names callers send where a contest asks for a name.
[[nodiscard]] std::string_view shippedFirstNames();

}  // namespace voxtrel::contest_type
