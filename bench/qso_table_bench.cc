// Rebuilding the QSO log with 500 rows, as after the 500th QSO of a run: the new rows handed over, the
// window laid out, the pending idle work done (the scroll to the newest row) and the whole window painted
// once into an image, all synchronously, so that the figure is the work of one frame and not the wait for
// the display's next one. Needs an X server (tests/desktop/run_under_xvfb.sh).
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "ui/panels/qso_log_view.h"
#include "ui/theme.h"

namespace {

using voxtrel::contest_run::QsoResult;

std::vector<QsoResult> rows(std::size_t count, int variant) {
  std::vector<QsoResult> results;
  for (std::size_t i = 0; i < count; ++i) {
    const bool busted = (i + static_cast<std::size_t>(variant)) % 17 == 0;
    results.push_back({.call = {.text = "K" + std::to_string(i) + "ABC", .correct = !busted},
                       .exchange = {.text = std::to_string(1000 + i), .correct = true},
                       .time = "00:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 50),
                       .corrections = busted ? "K" + std::to_string(i) + "ABD" : ""});
  }
  return results;
}

void BM_RebuildFiveHundredRows(benchmark::State& state) {
  static const bool themed = [] {
    int argc = 0;
    gtk_init(&argc, nullptr);
    Gtk::Main::init_gtkmm_internals();
    voxtrel::ui::applyTheme(std::filesystem::path(VOXTREL_ASSETS_DIR));
    return true;
  }();
  (void)themed;
  Gtk::Window window;
  window.set_default_size(1280, 720);
  voxtrel::ui::QsoLogView log;
  window.add(log);
  window.show_all();
  const auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
  const auto frame = [&] {
    window.check_resize();
    while (Gtk::Main::events_pending()) gtk_main_iteration_do(false);
    const auto painter = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), painter->cobj());
  };
  log.show(rows(499, 0));
  frame();
  int variant = 0;
  for (auto _ : state) {
    const auto next = rows(500, ++variant);
    const auto started = std::chrono::steady_clock::now();
    log.show(next);
    frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  // The newest row is in sight: the scroll happened inside the measured frame.
  const auto adjustment = log.get_vadjustment();
  if (adjustment->get_value() + adjustment->get_page_size() < adjustment->get_upper()) {
    state.SkipWithError("the log did not scroll to its newest row");
  }
}
BENCHMARK(BM_RebuildFiveHundredRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
