// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

namespace voxtrel::platform {

enum class NoticeKind { success, warning };

// A screen that can show a transient notice. Work that outlives a press asks it whether it is still
// shown before saying anything.
class ScreenNotices {
 public:
  virtual ~ScreenNotices() = default;
  [[nodiscard]] virtual bool isShown() const = 0;
  virtual void showNotice(const std::string& text, NoticeKind kind, std::chrono::milliseconds duration) = 0;
};

}  // namespace voxtrel::platform
