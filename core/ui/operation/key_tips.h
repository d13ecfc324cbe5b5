// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <functional>

#include "settings/app_settings.h"

namespace voxtrel::ui {

// The keyboard reference: a layer that dims the page and takes every click, with a card of the keys the
// fields answer to, the function keys as they are bound now, and a "Close" button. It leaves the keyboard
// where it was, so the operator can read it and go on typing (the page closes it on Escape too).
class KeyTips : public Gtk::EventBox {
 public:
  KeyTips(const settings::AppSettings& settings, std::function<void()> onClose);

 private:
  Gtk::Box _card{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Grid _rows;
  Gtk::Grid _functionKeys;
  // The dial and band-map keys, on the whole band only.
  Gtk::Grid _tuningKeys;
  Gtk::Button _close{"Close"};
};

}  // namespace voxtrel::ui
