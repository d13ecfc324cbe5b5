// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/progress_chart.h"

#include <algorithm>
#include <cmath>

#include "ui/adapters/theme.h"

namespace voxtrel::ui {
namespace {

// Draws two lines over the same runs and lets the pointer or the keys mark one of them. New points
// clear the mark; after that it changes only through _mark, which keeps the tooltip, the
// accessible description and the redraw in step. Drawing and pointer look-up both take their
// positions from _plot and _xOf, so the run that gets marked is the one drawn nearest the pointer.
// Size and theme colours are read afresh at each draw.
constexpr double kMargin = 8.0;
constexpr double kLegendHeight = 16.0;
// Below the plot: the first and last dates, and what the horizontal axis counts.
constexpr double kAxisHeight = 18.0;
constexpr double kMarkRadius = 3.5;

void setColour(const Cairo::RefPtr<Cairo::Context>& cr, const Gdk::RGBA& colour) {
  cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
}

}  // namespace

ProgressChart::ProgressChart() {
  set_size_request(-1, 150);
  // Key presses reach only the widget with the focus, so the arrow keys depend on this.
  set_can_focus(true);
  add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::KEY_PRESS_MASK);
  get_accessible()->set_role(Atk::ROLE_CHART);
  get_accessible()->set_name("Progress");
}

void ProgressChart::setPoints(std::vector<training::ProgressPoint> points) {
  _points = std::move(points);
  // The mark is an index into the old points and could lie past the end of the new ones.
  _marked.reset();
  get_accessible()->set_description(training::progressSummary(_points));
  set_tooltip_text("");
  queue_draw();
}

ProgressChart::Plot ProgressChart::_plot() const {
  // An allocation of 400 by 150 gives a plot at (8, 24), 384 wide and 150 - 16 - 16 - 18 = 100
  // high. The floor of 1 keeps both sizes positive when the widget is smaller than its margins.
  return {kMargin, kMargin + kLegendHeight, std::max(1.0, get_allocated_width() - 2 * kMargin),
          std::max(1.0, get_allocated_height() - 2 * kMargin - kLegendHeight - kAxisHeight)};
}

double ProgressChart::_xOf(std::size_t index, const Plot& plot) const {
  // A lone run stands in the middle; this also keeps the division below from having a zero
  // divisor.
  if (_points.size() < 2) return plot.left + plot.width / 2;
  // Runs are spaced evenly by position, not by date: with five runs on a plot 384 wide from 8,
  // index 1 lies at 8 + 384 / 4 = 104.
  return plot.left + plot.width * static_cast<double>(index) / static_cast<double>(_points.size() - 1);
}

bool ProgressChart::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const Plot plot = _plot();
  const Gdk::RGBA rateColour = themeColour(*this, "md_primary", "#085bbc");
  const Gdk::RGBA accuracyColour = themeColour(*this, "md_tertiary", "#705574");
  const Gdk::RGBA gridColour = themeColour(*this, "md_outline_variant", "#c4c6d0");

  // The legend says which line is which, in the lines' own colours.
  auto legend = [&](const char* text, const Gdk::RGBA& colour, double x) {
    auto layout = create_pango_layout(text);
    setColour(cr, colour);
    cr->move_to(x, kMargin - 4);
    layout->show_in_cairo_context(cr);
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    return x + width + 16;
  };
  // Starting at 1 keeps the division by the highest rate valid when there are no runs or all rates
  // are zero.
  double maxRate = 1.0;
  for (const auto& point : _points) maxRate = std::max(maxRate, point.qsosPerHour);
  const double legendEnd =
      legend(("Rate (up to " + training::oneDecimal(maxRate) + " QSOs/h)").c_str(), rateColour, kMargin);
  legend("Accuracy (0–100 %)", accuracyColour, legendEnd);

  setColour(cr, gridColour);
  cr->set_line_width(1.0);
  for (const double share : {0.0, 0.5, 1.0}) {
    // The half pixel centres a line one unit wide on a pixel row: 74.5 fills the row from 74 to
    // 75, where 74 would blur over two rows.
    const double y = std::round(plot.top + plot.height * share) + 0.5;
    cr->move_to(plot.left, y);
    cr->line_to(plot.left + plot.width, y);
  }
  cr->stroke();
  // Without runs the legend and the grid are still shown, but no axis texts.
  if (_points.empty()) return true;

  _drawAxis(cr, plot, themeColour(*this, "md_on_surface_variant", "#44474e"));
  // `valueShare` gives a point's height as a share of the plot, or none where the run has no such value.
  auto line = [&](const Gdk::RGBA& colour, auto valueShare) {
    setColour(cr, colour);
    cr->set_line_width(2.0);
    // Cairo's y grows downwards, so a share of 1 is the top of the plot: with top 24 and height
    // 100, a share of 0.75 gives y = 49.
    const auto yOf = [&](double share) { return plot.top + plot.height * (1.0 - std::clamp(share, 0.0, 1.0)); };
    bool drawing = false;
    for (std::size_t k = 0; k < _points.size(); ++k) {
      const std::optional<double> share = valueShare(_points[k]);
      // A run without a value gets no dot, and the line goes straight from the run before it to
      // the one after.
      if (!share) continue;
      if (drawing) {
        cr->line_to(_xOf(k, plot), yOf(*share));
      } else {
        cr->move_to(_xOf(k, plot), yOf(*share));
        drawing = true;
      }
    }
    cr->stroke();
    // A second pass, after the line is stroked, puts the dots on top of it and still shows a
    // single value, which has no line. An unset mark equals no index, so then all dots have the
    // normal size.
    for (std::size_t k = 0; k < _points.size(); ++k) {
      const std::optional<double> share = valueShare(_points[k]);
      if (!share) continue;
      cr->arc(_xOf(k, plot), yOf(*share), _marked == k ? kMarkRadius * 1.6 : kMarkRadius, 0, 2 * M_PI);
      cr->fill();
    }
  };
  // Shares are relative to the highest rate: with a highest rate of 80, a run at 60 stands at
  // 0.75.
  line(rateColour, [maxRate](const training::ProgressPoint& p) { return std::optional(p.qsosPerHour / maxRate); });
  line(accuracyColour, [](const training::ProgressPoint& p) {
    return p.accuracyPercent ? std::optional(*p.accuracyPercent / 100.0) : std::nullopt;
  });
  if (has_focus()) get_style_context()->render_focus(cr, 0, 0, get_allocated_width(), get_allocated_height());
  if (_marked) {
    setColour(cr, gridColour);
    cr->set_line_width(1.0);
    const double x = std::round(_xOf(*_marked, plot)) + 0.5;
    cr->move_to(x, plot.top);
    cr->line_to(x, plot.top + plot.height);
    cr->stroke();
  }
  return true;
}

void ProgressChart::_drawAxis(const Cairo::RefPtr<Cairo::Context>& cr, const Plot& plot, const Gdk::RGBA& colour) {
  // The first run's date at the left, the last's at the right, and what lies between in the middle.
  const double y = plot.top + plot.height + 4;
  // `anchor` is the share of the text's width that lies left of `x`: 0 starts the text there, 0.5
  // centres it and 1 ends it there. A date 60 wide that ends at 392 starts at 332.
  auto place = [&](const std::string& text, double x, double anchor) {
    auto layout = create_pango_layout(text);
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    cr->move_to(std::clamp(x - anchor * width, plot.left, plot.left + plot.width - width), y);
    layout->show_in_cairo_context(cr);
  };
  setColour(cr, colour);
  place(_points.size() > 1 ? "Sessions, oldest to newest" : "One session", plot.left + plot.width / 2, 0.5);
  if (_points.empty()) return;
  place(_points.front().when, plot.left, 0.0);
  if (_points.size() > 1) place(_points.back().when, plot.left + plot.width, 1.0);
}

void ProgressChart::_mark(std::optional<std::size_t> index) {
  // Pointer motion calls this again and again over the same run; stopping here saves the redraw
  // and a repeated description.
  if (index == _marked) return;
  _marked = index;
  if (_marked) {
    const std::string text = training::progressPointText(_points[*_marked]);
    set_tooltip_text(text);
    get_accessible()->set_description(text);
  } else {
    set_tooltip_text("");
    get_accessible()->set_description(training::progressSummary(_points));
  }
  queue_draw();
}

bool ProgressChart::on_motion_notify_event(GdkEventMotion* event) {
  if (_points.empty()) return false;
  const Plot plot = _plot();
  std::size_t nearest = 0;
  for (std::size_t k = 1; k < _points.size(); ++k) {
    // The strict comparison leaves a pointer exactly between two runs with the older one.
    if (std::abs(_xOf(k, plot) - event->x) < std::abs(_xOf(nearest, plot) - event->x)) nearest = k;
  }
  _mark(nearest);
  return false;
}

bool ProgressChart::on_leave_notify_event(GdkEventCrossing*) {
  // While the chart has the focus the mark stays, so the arrow keys go on from it.
  if (!has_focus()) _mark(std::nullopt);
  return false;
}

bool ProgressChart::on_key_press_event(GdkEventKey* event) {
  if (_points.empty()) return false;
  const std::size_t last = _points.size() - 1;
  switch (event->keyval) {
    case GDK_KEY_Left:
      // Without a mark either arrow starts at the newest run; at the ends the mark stays put
      // rather than wrapping round.
      _mark(_marked ? (*_marked == 0 ? 0 : *_marked - 1) : last);
      return true;
    case GDK_KEY_Right:
      _mark(_marked ? std::min(*_marked + 1, last) : last);
      return true;
    case GDK_KEY_Home:
      _mark(0);
      return true;
    case GDK_KEY_End:
      _mark(last);
      return true;
    default:
      return Gtk::DrawingArea::on_key_press_event(event);
  }
}

}  // namespace voxtrel::ui
