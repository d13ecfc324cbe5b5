// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "contest_type/contest_definition.h"

namespace voxtrel::contest_type {

// The largest contest file read: a contest takes a few hundred bytes.
inline constexpr std::size_t kMaxContestFileBytes = 64 * 1024;

// Why a contest file cannot be used: the member at fault ("exchange[0].fields[1]", empty for the whole
// file) and what was expected there.
struct ContestFileProblem {
  std::string field;
  std::string expected;

  bool operator==(const ContestFileProblem&) const = default;
};

// The rules a contest file describes, or its first problem. Nothing in the text can do more than be
// refused: its size, its depth and every member are checked before anything is kept.
[[nodiscard]] std::variant<ContestDefinition::Rules, ContestFileProblem> readContestFile(std::string_view text);

}  // namespace voxtrel::contest_type
