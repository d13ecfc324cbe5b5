// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "async/task.h"

namespace voxtrel::platform {

// Asks the user where to save a file, in a dialog titled for what is saved ("Export logs"), offering
// `proposedName`; absent when the user cancels.
class SaveFileDialog {
 public:
  virtual ~SaveFileDialog() = default;
  [[nodiscard]] virtual async::Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string title,
                                                                                         std::string proposedName) = 0;
};

}  // namespace voxtrel::platform
