// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/reading_order_grid.h"

namespace voxtrel::ui {

// Each cell carries its own column, row and span, so attaching backwards leaves the layout
// unchanged; no widget pointer may be null.
void attachInReadingOrder(Gtk::Grid& grid, const std::vector<GridCell>& cells) {
  for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
    grid.attach(*cell->widget, cell->column, cell->row, cell->width, cell->height);
}

}  // namespace voxtrel::ui
