// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/save_file_dialog.h"

namespace voxtrel::testing {

// The save dialog as the user answers it: a path, or a cancel; it keeps the titles it was opened under
// and the name it last proposed.
class AnsweredSaveDialog final : public platform::SaveFileDialog {
 public:
  std::optional<std::filesystem::path> answer;
  std::vector<std::string> titles;
  std::string proposed;

  async::Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string title,
                                                                   std::string proposedName) override {
    titles.push_back(std::move(title));
    proposed = std::move(proposedName);
    co_return answer;
  }
};

}  // namespace voxtrel::testing
