// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "async/event_loop.h"
#include "contest_run/shared/contest_timer.h"

namespace voxtrel::contest_run {

// The order in which a recorded run's moments came (each wait's end, each segment's end, each tick of its
// clock and each of the operator's inputs), which its replay keeps: a moment is given back once its
// millisecond has come and every moment before it has been given. Two moments of one millisecond then come
// in the order they came in the recorded run, which is what decides, for one, whether an Enter pressed as a
// caller's words ended found him still speaking. A tick waits for the moments before it only within its own
// millisecond: a replay that has gone otherwise, whose moments never come, still runs to its end.
class ReplayTurns {
 public:
  struct Moment {
    std::int64_t atMs = 0;
    bool isTick = false;
  };

  // `moments` in the order they came.
  ReplayTurns(const ContestTimer& timer, std::vector<Moment> moments);
  ReplayTurns(const ReplayTurns&) = delete;
  ReplayTurns& operator=(const ReplayTurns&) = delete;

  // Whether the moment at `position` may be given now: its millisecond has come and all before it were
  // given. `given` is then to be called at once.
  [[nodiscard]] bool isTurnOf(std::size_t position) const;
  // Marks the moment at `position` given, and wakes the next one when it is waiting.
  void given(std::size_t position);
  // Calls `go` once the moment at `position` has its turn, marking it given first; never after `finish`,
  // when `atFinish` is called instead (when given).
  void whenTurn(std::size_t position, std::function<void()> go, std::function<void()> atFinish = nullptr);
  // Calls `atFinish` when the replay is finished: for a wait whose end the recorded run never saw.
  void whenFinished(std::function<void()> atFinish);
  // The run is over: nothing more is given, and what waits for a turn is told so (on the loop's next turn).
  void finish();

 private:
  struct Waiting {
    std::function<void()> go;
    std::function<void()> atFinish;
    async::Timer due;
    async::Timer late;
  };
  void _wake();
  [[nodiscard]] bool _mayGo(std::size_t position) const;

  const ContestTimer& _timer;
  std::vector<Moment> _moments;
  std::vector<bool> _given;
  // The first moment not given yet.
  std::size_t _next = 0;
  std::map<std::size_t, Waiting> _waiting;
  std::vector<std::function<void()>> _unending;
  async::Timer _wakeUp;
  bool _finished = false;
};

}  // namespace voxtrel::contest_run
