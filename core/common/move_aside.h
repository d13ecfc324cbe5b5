// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace voxtrel {

// Keeps `file` under the first free name of `file` + `suffix`, `suffix`.1, `suffix`.2, …: a file already
// kept under one of those names is never replaced. Absent when the file cannot be moved.
[[nodiscard]] std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                                             std::string_view suffix);

// Renames `from` to `to` only when nothing is at `to`; false (errno set) otherwise.
[[nodiscard]] bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace voxtrel
