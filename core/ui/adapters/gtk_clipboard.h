// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "platform/clipboard.h"

namespace voxtrel::ui {

// The desktop's clipboard (the one Ctrl+V pastes from).
class GtkClipboard final : public platform::Clipboard {
 public:
  void setText(const std::string& text) override { Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text(text); }
};

}  // namespace voxtrel::ui
