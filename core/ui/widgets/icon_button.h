// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <string>

namespace voxtrel::ui {

// Gives a button a leading icon and its text; the text names it for screen readers too.
void labelWithIcon(Gtk::Button& button, const char* icon, const std::string& text);
// Lets a button's text wrap onto further lines within the room it is given, rather than widen what holds
// it. Called again after each change of its text, which makes its caption afresh.
void wrapButtonText(Gtk::Button& button);

}  // namespace voxtrel::ui
