#pragma once

#include <gtkmm.h>

#include <string>

namespace voxtrel::ui {

// Gives a button a leading icon and its text; the text names it for screen readers too.
void labelWithIcon(Gtk::Button& button, const char* icon, const std::string& text);

}  // namespace voxtrel::ui
