// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glibmm/main.h>

#include <memory>

namespace voxtrel::ui {

// Destroys what was shown (a dialog, a layer) on a later turn of the loop: never inside one of its own
// signal handlers, which GTK is still running when "Close" closes it.
template <class Shown>
void destroyLater(std::unique_ptr<Shown> shown) {
  Glib::signal_idle().connect_once([held = std::shared_ptr<Shown>(std::move(shown))] {});
}

}  // namespace voxtrel::ui
