// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

namespace voxtrel::ui {

// A switch at the end of a row, its title and the smaller subtitle beside it; the title names the switch
// for screen readers and the subtitle describes it.
Gtk::Box& switchRow(const char* title, const char* subtitle, Gtk::Switch& control);

}  // namespace voxtrel::ui
