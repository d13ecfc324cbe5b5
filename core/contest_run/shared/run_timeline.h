// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "async/event_loop.h"
#include "async/life_token.h"
#include "async/task.h"
#include "contest_run/shared/contest_timer.h"
#include "contest_run/shared/operator_input.h"
#include "contest_run/shared/replay_turns.h"

namespace voxtrel::contest_run {

// The moments a run waited on the world for: each wait for work on another thread (speech rendered, a
// clip loaded, the log written), for silence or for a timer, and each played segment's end. In the window
// they come when the machine and the sound device make them come; every run records them at the run
// clock's millisecond, and a replay is given them back, so that its waits end when the recorded run's
// did and it goes the same way from the same inputs. The replay gives its marks, its clock's ticks and the
// operator's inputs back in the order they came (`ReplayTurns`), and nothing once the run's time is up.
class RunTimeline {
 public:
  enum class Kind { wait, segment, tick };
  struct Mark {
    Kind kind = Kind::wait;
    // The wait's number in the order the run began its waits, the segment's number from the run's first, or
    // the run clock's second that ticked.
    std::uint64_t number = 0;
    std::int64_t atMs = 0;
    // The run clock's whole seconds then: a mark on the millisecond of a tick came before or after it.
    std::int64_t second = 0;

    bool operator==(const Mark&) const = default;
  };
  // The mark's event type in a run's event log, and its kinds' names there.
  static constexpr std::string_view kEventType = "settled";
  [[nodiscard]] static std::string_view name(Kind kind) {
    return kind == Kind::wait ? "wait" : kind == Kind::segment ? "segment" : "tick";
  }
  [[nodiscard]] static std::optional<Kind> kindNamed(std::string_view name);
  // When each second of the run clock ticked, among a recorded run's marks.
  [[nodiscard]] static std::map<std::int64_t, std::int64_t> ticksOf(const std::vector<Mark>& marks);

  // `record` keeps each mark as it comes; `replayed` are the marks of the run replayed, none otherwise, and
  // `inputs` the operator's inputs the replay gives (in their turn among the marks, or at their
  // milliseconds in a replay whose waits end in its own time).
  RunTimeline(ContestTimer& timer, std::function<void(const Mark&)> record, std::optional<std::vector<Mark>> replayed,
              const std::vector<OperatorInput>& inputs = {});
  RunTimeline(const RunTimeline&) = delete;
  RunTimeline& operator=(const RunTimeline&) = delete;

  // Whether its waits are held to a recorded run's marks.
  [[nodiscard]] bool isReplay() const { return _holdsWaits; }

  // Numbers a wait about to begin; `settle` once it is over.
  [[nodiscard]] std::uint64_t begin() { return _nextWait++; }
  // Recording, marks the wait over now. Replaying, waits on until the recorded run's wait was over (for
  // ever, for a wait that never ended there).
  [[nodiscard]] async::Task<void> settle(std::uint64_t wait);
  // Work on another thread, awaited and settled: `co_await timeline.awaited(task)`.
  template <class T>
  [[nodiscard]] async::Task<T> awaited(async::Task<T> work) {
    const std::uint64_t wait = begin();
    // The work may outlive the run's timeline, which goes with the next run's start.
    const async::LifeToken::Watch life = _life.watch();
    T result = co_await std::move(work);
    if (!life.ended()) co_await settle(wait);
    co_return result;
  }
  [[nodiscard]] async::Task<void> sleep(std::chrono::milliseconds delay);
  // A timer whose firing is a wait of the run: recording, it fires after `delay` and marks when it did;
  // replaying, it fires when the recorded run's did, and never when that one never fired.
  [[nodiscard]] async::Timer startTimer(std::chrono::milliseconds delay, std::function<void()> callback);

  // A played segment's end as the device reported it, `number` counted from the run's first segment.
  void segmentEnded(std::uint64_t number);
  // The run clock's tick, which a busy machine gives late.
  void ticked(std::int64_t second);
  // Replaying, ends the segment when the recorded run's ended (`end` is called then, never for one that
  // did not end there); false when recording, for the device's own end.
  bool endSegment(std::uint64_t number, std::function<void()> end);
  // Replaying inputs, gives the `index`th of them in its turn.
  void giveInput(std::size_t index, std::function<void()> give);
  // Replaying, the tick of `second` in its turn (at once for a tick the recorded run never had).
  void tickInTurn(std::int64_t second, std::function<void()> tick);
  // The run is over: a replay gives nothing more, and its waits still held end.
  void finish();

 private:
  [[nodiscard]] Mark _now(Kind kind, std::uint64_t number) const;
  // The place of a recorded mark among the recorded run's moments; none for one it never had.
  [[nodiscard]] std::optional<std::size_t> _positionOf(Kind kind, std::uint64_t number) const;
  // A moment that comes once the run's time is up ends the run instead: the run clock decides its end,
  // however late the machine gives its last tick.
  [[nodiscard]] bool _overTime();

  ContestTimer& _timer;
  std::function<void(const Mark&)> _record;
  bool _holdsWaits = false;
  std::optional<ReplayTurns> _turns;
  std::map<std::pair<Kind, std::uint64_t>, std::size_t> _markPositions;
  std::vector<std::size_t> _inputPositions;
  std::uint64_t _nextWait = 0;
  async::LifeToken _life;
};

}  // namespace voxtrel::contest_run
