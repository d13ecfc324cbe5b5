// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <optional>
#include <vector>

#include "training/progress.h"
#include "training/review_texts.h"

namespace voxtrel::ui {

// Rate and accuracy over the last runs, oldest on the left: the rate as a line in the theme's primary
// colour against its own scale, the accuracy in its tertiary colour from 0 to 100 %. Hovering a run (or
// moving to it with the arrow keys) marks it and tells its values in a tooltip; a screen reader hears the
// summary, then the run the keys are on.
class ProgressChart : public Gtk::DrawingArea {
 public:
  ProgressChart();

  void setPoints(std::vector<training::ProgressPoint> points);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  struct Plot {
    double left, top, width, height;
  };
  [[nodiscard]] Plot _plot() const;
  [[nodiscard]] double _xOf(std::size_t index, const Plot& plot) const;
  void _drawAxis(const Cairo::RefPtr<Cairo::Context>& cr, const Plot& plot, const Gdk::RGBA& colour);
  void _mark(std::optional<std::size_t> index);

  std::vector<training::ProgressPoint> _points;
  std::optional<std::size_t> _marked;
};

}  // namespace voxtrel::ui
