// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <type_traits>

#include "logging/log.h"
#include "async/main_loop.h"
#include "async/task.h"

namespace voxtrel::logging {

// Numbers and times the steps of start-up: "BOOT 05 db_ready start", then " ok" with its duration or
// " failed" with the error. One trace serves the whole start-up: the entry point owns it and hands it to
// the log set-up and then to the boot sequence, so the numbers run on; the counter only grows.
class BootTrace {
 public:
  // Runs `action` (which returns a Task) as the next step and gives back its result; a failure is logged
  // and raised again. Pass a named lambda (see the note on `Task`).
  template <class Action>
  auto step(std::string name, Action action) -> std::invoke_result_t<Action&> {
    const std::string prefix = "BOOT " + _nextNumber() + " " + name;
    const auto started = async::mainLoop().monotonicNow();
    log().info(prefix + " start", "boot");
    const auto elapsed = [started] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(async::mainLoop().monotonicNow() - started).count();
    };
    std::exception_ptr failure;
    try {
      if constexpr (std::is_void_v<decltype(std::declval<std::invoke_result_t<Action&>>().await_resume())>) {
        co_await action();
        log().info(prefix + " ok", "boot", {{"durMs", elapsed()}});
        co_return;
      } else {
        auto result = co_await action();
        log().info(prefix + " ok", "boot", {{"durMs", elapsed()}});
        co_return result;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    log().error(prefix + " failed", "boot", {.error = failure, .fields = {{"durMs", elapsed()}}});
    std::rethrow_exception(failure);
  }

  [[nodiscard]] int stepCount() const { return _counter; }

 private:
  std::string _nextNumber();

  int _counter = 0;
};

}  // namespace voxtrel::logging
