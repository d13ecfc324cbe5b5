// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/exit_watchdog.h"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "logging/log.h"

namespace voxtrel {
namespace {

std::atomic<bool> armed{false};

void endNow() {
  // Whatever a handler on SIGTERM would do (the program's own one runs the very exit that hangs), the
  // default action ends the process.
  ::signal(SIGTERM, SIG_DFL);
  ::kill(::getpid(), SIGTERM);
  // A process that cannot signal itself still must not report a hung exit as a success.
  ::sleep(1);
  ::_exit(1);
}

gboolean fallbackOnLoop(gpointer) {
  logging::log().warn("exit fallback fired", "exit");
  logging::log().flushNow();
  endNow();
  return G_SOURCE_REMOVE;
}

}  // namespace

void armExitWatchdog(std::chrono::milliseconds delay) {
  if (armed.exchange(true)) return;
  std::thread([delay] {
    std::this_thread::sleep_for(delay);
    // The loop logs the record while it still turns; when it does not answer, the thread ends the process.
    GSource* onLoop = g_idle_source_new();
    g_source_set_priority(onLoop, G_PRIORITY_HIGH);
    g_source_set_callback(onLoop, fallbackOnLoop, nullptr, nullptr);
    g_source_attach(onLoop, g_main_context_default());
    g_source_unref(onLoop);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    constexpr char kLine[] = "voxtrel: exit fallback fired, the main loop did not answer\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    endNow();
  }).detach();
}

}  // namespace voxtrel
