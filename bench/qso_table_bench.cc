// SPDX-License-Identifier: GPL-3.0-or-later
// Rebuilding the QSO log with 500 rows: after the 500th QSO of a run, and for another run's rows. Each
// time: the new rows handed over, the window laid out, the scroll to the newest row, and the whole window
// painted once into an image, all synchronously, so that the figure is the work of one frame and not the
// wait for the display's next one. Needs an X server (tests/desktop/run_under_xvfb.sh).
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "ui/panels/qso_log_view.h"
#include "ui/adapters/theme.h"

namespace {

using voxtrel::app::QsoResult;

std::vector<QsoResult> rows(std::size_t count, int variant) {
  std::vector<QsoResult> results;
  for (std::size_t i = 0; i < count; ++i) {
    const bool busted = (i + static_cast<std::size_t>(variant)) % 17 == 0;
    // Each variant is another run: its calls differ from the first row on.
    results.push_back(
        {.call = {.text = "K" + std::to_string(i + static_cast<std::size_t>(variant)) + "ABC", .correct = !busted},
         .exchange = {.text = std::to_string(1000 + i), .correct = true},
         .time = "00:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 50),
         .corrections = busted ? "K" + std::to_string(i) + "ABD" : ""});
  }
  return results;
}

// GTK started and the program's theme applied, once, before the first widget.
struct Toolkit {
  Toolkit() {
    static const bool themed = [] {
      int argc = 0;
      gtk_init(&argc, nullptr);
      Gtk::Main::init_gtkmm_internals();
      voxtrel::ui::applyTheme(std::filesystem::path(VOXTREL_ASSETS_DIR));
      return true;
    }();
    (void)themed;
  }
};

// The log view in a window of its own, themed as the program is.
class LogWindow {
 public:
  LogWindow() {
    window.set_default_size(1280, 720);
    window.add(log);
    window.show_all();
  }

  // Layout, pending idle work and one paint of the whole window into an image, all at once.
  void frame() {
    // Laid out now, at the window's size, rather than at the frame clock's next tick; then the scroll to
    // the newest row, which needs the new height, and the layout at the new place.
    Gtk::Allocation whole(0, 0, 1280, 720);
    for (int pass = 0; pass < 2; ++pass) {
      while (Gtk::Main::events_pending()) gtk_main_iteration_do(false);
      window.size_allocate(whole);
    }
    const auto painter = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), painter->cobj());
  }

  // The newest row is in sight: the scroll happened inside the measured frame.
  [[nodiscard]] bool showsTheNewestRow() {
    const auto adjustment = log.get_vadjustment();
    return gtk_widget_get_allocated_height(GTK_WIDGET(log.gobj())) > 1 &&
           adjustment->get_value() + adjustment->get_page_size() >= adjustment->get_upper();
  }

  Toolkit toolkit;
  Gtk::Window window;
  voxtrel::ui::QsoLogView log;
  Cairo::RefPtr<Cairo::ImageSurface> surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
};

template <class Rows>
void measure(benchmark::State& state, LogWindow& window, Rows nextRows) {
  for (auto _ : state) {
    const auto next = nextRows();
    const auto started = std::chrono::steady_clock::now();
    window.log.show(next);
    window.frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  if (!window.showsTheNewestRow()) state.SkipWithError("the log did not scroll to its newest row");
}

// After the 500th QSO of a run: the run's rows with one more.
void BM_FiveHundredthQso(benchmark::State& state) {
  LogWindow window;
  measure(state, window, [&] {
    // Every round starts from 499 rows of a run, as the QSO before had left them.
    window.log.show(rows(499, 0));
    window.frame();
    return rows(500, 0);
  });
}
BENCHMARK(BM_FiveHundredthQso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Another run's 500 rows replacing the shown ones, every row written anew.
void BM_AnotherRunsFiveHundredRows(benchmark::State& state) {
  LogWindow window;
  window.log.show(rows(500, 0));
  window.frame();
  int variant = 0;
  measure(state, window, [&] { return rows(500, ++variant); });
}
BENCHMARK(BM_AnotherRunsFiveHundredRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
