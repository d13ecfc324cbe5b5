// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace voxtrel::platform {

// Why a file the user exports cannot go to `target`, or nothing when it can: the target, if it exists, is
// a regular file (a folder, a device, a FIFO, a socket or a symbolic link is never replaced by a file); its
// folder exists and can be written; and it is not inside one of `ownFolders`, where the program keeps its
// history, settings and logs, which an export must never replace. A relative target is in the current
// folder.
// The folders no export may write into, asked for when an export is made.
using OwnFolders = std::function<std::vector<std::filesystem::path>()>;

[[nodiscard]] std::optional<std::string> exportTargetProblem(const std::filesystem::path& target,
                                                             const std::vector<std::filesystem::path>& ownFolders);

}  // namespace voxtrel::platform
