// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/time_and_score_area.h"

#include "common/format_duration.h"
#include "ui/widgets/reading_order_grid.h"

namespace voxtrel::ui {
namespace {

// Builds the elapsed time strip and the score grid, then rewrites their labels as the manager's
// streams fire. The figures live in _values[column][row], column 0 for raw and 1 for verified, and
// after construction _showScore() is what writes them. The helpers make managed labels and
// separators, which belong to the container they are put in.
Gtk::Label* cell(const char* text) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->get_style_context()->add_class("title-small");
  return label;
}

Gtk::Separator* rule(Gtk::Orientation orientation) {
  auto* separator = Gtk::manage(new Gtk::Separator(orientation));
  separator->get_style_context()->add_class("score-rule");
  return separator;
}

}  // namespace

TimeAndScoreArea::TimeAndScoreArea(contest_run::ContestManager& manager)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 15), _manager(manager) {
  _timeStrip.get_style_context()->add_class("time-strip");
  _timeStrip.set_size_request(-1, 54);
  _time.get_style_context()->add_class("title-large");
  _time.set_hexpand(true);
  _time.get_accessible()->set_description("Elapsed time");
  _timeStrip.pack_start(_time, Gtk::PACK_EXPAND_WIDGET);

  _grid.get_style_context()->add_class("score-grid");
  _grid.set_column_homogeneous(false);
  _grid.set_row_spacing(6);
  _grid.set_column_spacing(12);
  // Read as seen: the headings, then each row's caption and its raw and verified values.
  std::vector<GridCell> cells{{cell("Raw"), 2, 0},
                              {cell("Verified"), 3, 0},
                              {rule(Gtk::ORIENTATION_HORIZONTAL), 0, 1, 4, 1},
                              {rule(Gtk::ORIENTATION_VERTICAL), 1, 0, 1, 5}};
  const char* rows[] = {"QSOs", "Mult", "Score"};
  const char* columns[] = {"Raw", "Verified"};
  // Grid column 0 holds the captions and column 1 the vertical rule; grid row 0 holds the headings
  // and row 1 the horizontal rule. Values therefore start at (2, 2): the verified score, column 1
  // and row 2 here, lands at (3, 4).
  for (int row = 0; row < 3; ++row) {
    cells.push_back({cell(rows[row]), 0, row + 2});
    for (int column = 0; column < 2; ++column) {
      auto& value = _values[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
      value.set_text("0");
      value.set_hexpand(true);
      value.get_style_context()->add_class("title-small");
      value.get_accessible()->set_description(std::string(columns[column]) + " " + rows[row]);
      // The value labels are members, so the grid is given their address and does not own them,
      // unlike the managed captions beside them.
      cells.push_back({&value, column + 2, row + 2});
    }
  }
  attachInReadingOrder(_grid, cells);
  pack_start(_timeStrip, Gtk::PACK_SHRINK);
  pack_start(_grid, Gtk::PACK_EXPAND_WIDGET);

  _ticks = _manager.contestTimer().elapseTimeStream().listen(
      [this](const std::chrono::seconds& elapsed) { _time.set_text(formatDuration(elapsed)); });
  // Every run starts from zero; its scores then come on the manager's channels, and stay after its end.
  _runs = _manager.contestRunIdStream().listen([this](const std::string&) {
    _showScore(0, {});
    _showScore(1, {});
  });
  // Each stream writes its own column, so the raw figures can change while the verified ones
  // stand.
  _raw = _manager.rawScoreStream().listen([this](const contest_type::ScoreData& s) { _showScore(0, s); });
  _verified = _manager.verifiedScoreStream().listen([this](const contest_type::ScoreData& s) { _showScore(1, s); });
  show_all();
}

// The column is used as an index without a check and must be 0 or 1. The three writes follow the
// captions given in the constructor: QSOs, Mult, Score. A change of order there needs the same
// change here.
void TimeAndScoreArea::_showScore(int column, const contest_type::ScoreData& score) {
  auto& values = _values[static_cast<std::size_t>(column)];
  values[0].set_text(std::to_string(score.qsos));
  values[1].set_text(std::to_string(score.multipliers));
  values[2].set_text(std::to_string(score.score));
}

}  // namespace voxtrel::ui
