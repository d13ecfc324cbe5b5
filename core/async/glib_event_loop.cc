// SPDX-License-Identifier: GPL-3.0-or-later
#include "async/glib_event_loop.h"

#include <atomic>

#include "error_handling.h"

namespace voxtrel::async {
namespace {

using Callback = std::function<void()>;
using TimerStatePtr = std::shared_ptr<Timer::State>;

gboolean runPosted(gpointer data) {
  runGuarded(*static_cast<Callback*>(data));
  return G_SOURCE_REMOVE;
}

gboolean fireTimer(gpointer data) {
  TimerStatePtr state = *static_cast<TimerStatePtr*>(data);
  if (state->cancelled) return G_SOURCE_REMOVE;
  if (!state->periodic) {
    state->fired = true;
    state->onCancel = nullptr;
  }
  runGuarded(state->callback);
  return state->periodic && !state->cancelled ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// A source that is dispatched whenever its ready time is set to "now"; GLib makes that call safe from
// any thread and wakes the context, without allocating.
class GlibWakeup final : public Wakeup {
 public:
  GlibWakeup(GMainContext* context, Callback callback) : _callback(std::move(callback)) {
    static GSourceFuncs funcs{nullptr, nullptr, &GlibWakeup::dispatch, nullptr, nullptr, nullptr};
    _source = g_source_new(&funcs, sizeof(GSource));
    g_source_set_callback(_source, &GlibWakeup::run, this, nullptr);
    g_source_attach(_source, context);
  }
  ~GlibWakeup() override {
    g_source_destroy(_source);
    g_source_unref(_source);
  }
  // Only the first signal before the loop runs the callback touches GLib (which takes the context's lock
  // and writes its wakeup descriptor); later ones find the flag set and return at once.
  void signal() noexcept override {
    if (!_pending.exchange(true, std::memory_order_acq_rel)) g_source_set_ready_time(_source, 0);
  }

 private:
  static gboolean dispatch(GSource* source, GSourceFunc callback, gpointer data) {
    g_source_set_ready_time(source, -1);
    return callback != nullptr ? callback(data) : G_SOURCE_CONTINUE;
  }
  static gboolean run(gpointer data) {
    auto* wakeup = static_cast<GlibWakeup*>(data);
    // Cleared before the callback runs, so a signal that arrives during it schedules another run.
    wakeup->_pending.store(false, std::memory_order_release);
    runGuarded(wakeup->_callback);
    return G_SOURCE_CONTINUE;
  }

  Callback _callback;
  GSource* _source;
  std::atomic<bool> _pending{false};
};

}  // namespace

std::unique_ptr<Wakeup> GlibEventLoop::createWakeup(Callback callback) {
  return std::make_unique<GlibWakeup>(_context, std::move(callback));
}

GlibEventLoop::GlibEventLoop(GMainContext* context)
    : _context(context != nullptr ? g_main_context_ref(context) : g_main_context_ref(g_main_context_default())),
      _loop(g_main_loop_new(_context, FALSE)),
      _loopThread(std::this_thread::get_id()) {}

GlibEventLoop::~GlibEventLoop() {
  g_main_loop_unref(_loop);
  g_main_context_unref(_context);
}

void GlibEventLoop::post(Callback callback) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, runPosted, new Callback(std::move(callback)),
                        [](gpointer data) { delete static_cast<Callback*>(data); });
  g_source_attach(source, _context);
  g_source_unref(source);
}

Timer GlibEventLoop::startTimer(Duration delay, Callback callback) {
  return _schedule(delay, false, std::move(callback));
}

Timer GlibEventLoop::startPeriodicTimer(Duration interval, Callback callback) {
  return _schedule(interval, true, std::move(callback));
}

Timer GlibEventLoop::_schedule(Duration delay, bool periodic, Callback callback) {
  auto state = std::make_shared<Timer::State>();
  state->callback = std::move(callback);
  state->interval = delay;
  state->periodic = periodic;
  // GLib counts whole milliseconds; round up so a timer never fires early.
  const auto millis = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero())).count();
  GSource* source = g_timeout_source_new(static_cast<guint>(millis));
  g_source_set_callback(source, fireTimer, new TimerStatePtr(state),
                        [](gpointer data) { delete static_cast<TimerStatePtr*>(data); });
  g_source_attach(source, _context);
  std::shared_ptr<GSource> owned(source, g_source_unref);
  state->onCancel = [owned] { g_source_destroy(owned.get()); };
  return Timer(state);
}

MonotonicTime GlibEventLoop::monotonicNow() const { return std::chrono::steady_clock::now(); }

WallTime GlibEventLoop::wallNow() const { return std::chrono::system_clock::now(); }

bool GlibEventLoop::isLoopThread() const { return std::this_thread::get_id() == _loopThread; }

void GlibEventLoop::run() { g_main_loop_run(_loop); }

void GlibEventLoop::quit() { g_main_loop_quit(_loop); }

}  // namespace voxtrel::async
