// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <vector>

namespace voxtrel::ui {

// One child of a grid and where it stands.
struct GridCell {
  Gtk::Widget* widget;
  int column;
  int row;
  int width = 1;
  int height = 1;
};

// Attaches the cells so that screen readers read them in the order given, which is the order they are
// seen in: a grid lists its children newest first, so they are attached from the last.
void attachInReadingOrder(Gtk::Grid& grid, const std::vector<GridCell>& cells);

}  // namespace voxtrel::ui
