// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

namespace voxtrel::ui {

// A drop-down or slider in a scrolled column changes with the mouse wheel only while it has the keyboard
// focus (as GNOME's controls do); otherwise the wheel scrolls the column on past it, and a setting never
// changes because it happened to pass under the pointer.
void wheelChangesOnlyWhenFocused(Gtk::Widget& control);

}  // namespace voxtrel::ui
