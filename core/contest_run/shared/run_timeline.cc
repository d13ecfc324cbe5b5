// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/run_timeline.h"

#include <algorithm>
#include <coroutine>

#include "async/main_loop.h"

namespace voxtrel::contest_run {
namespace {

// How many of `marks` came before `input`, for a file that does not say: those of earlier milliseconds,
// and a tick of his millisecond whose second he saw.
std::uint64_t marksBeforeByTime(const std::vector<RunTimeline::Mark>& marks, const OperatorInput& input) {
  // A tick numbered 5 at 5000 ms counts for an input at 5000 ms whose second is 5, but not for one
  // whose second is 4. Waits and segments of the input's own millisecond do not count.
  return static_cast<std::uint64_t>(std::ranges::count_if(marks, [&](const RunTimeline::Mark& mark) {
    return mark.atMs < input.atMs || (mark.atMs == input.atMs && mark.kind == RunTimeline::Kind::tick &&
                                      static_cast<std::int64_t>(mark.number) <= input.second);
  }));
}

}  // namespace

std::optional<RunTimeline::Kind> RunTimeline::kindNamed(std::string_view name) {
  if (name == RunTimeline::name(Kind::wait)) return Kind::wait;
  if (name == RunTimeline::name(Kind::segment)) return Kind::segment;
  if (name == RunTimeline::name(Kind::tick)) return Kind::tick;
  return std::nullopt;
}

// Gives the second-to-millisecond map that `ContestTimer::start` takes; if a second is listed
// twice, the later mark in the list wins.
std::map<std::int64_t, std::int64_t> RunTimeline::ticksOf(const std::vector<Mark>& marks) {
  std::map<std::int64_t, std::int64_t> ticks;
  for (const Mark& mark : marks) {
    if (mark.kind == Kind::tick) ticks[static_cast<std::int64_t>(mark.number)] = mark.atMs;
  }
  return ticks;
}

RunTimeline::RunTimeline(ContestTimer& timer, std::function<void(const Mark&)> record,
                         std::optional<std::vector<Mark>> replayed, const std::vector<OperatorInput>& inputs)
    : _timer(timer), _record(std::move(record)), _holdsWaits(replayed.has_value()) {
  // With nothing to replay there are no turns, which is why `giveInput` and `finish` check
  // `_turns` first.
  if (!replayed && inputs.empty()) return;
  // The marks in the order they came; a file lists them so, and one that does not is put in time order.
  std::vector<Mark> marks = std::move(replayed).value_or(std::vector<Mark>{});
  // Stable, so marks of one millisecond stay in the order the file lists them.
  std::ranges::stable_sort(marks, [](const Mark& a, const Mark& b) { return a.atMs < b.atMs; });
  std::vector<ReplayTurns::Moment> moments;
  std::size_t input = 0;
  // Adds the inputs that came before the next mark. With three marks and inputs whose
  // `marksBefore` are 0, 2 and 2, the moments become: input, mark, mark, input, input, mark. The
  // inputs are taken in their own order, so `_inputPositions` has the same indices as `inputs`.
  const auto inputsUpTo = [&](std::uint64_t marksGiven) {
    for (; input < inputs.size(); ++input) {
      const OperatorInput& next = inputs[input];
      // Without recorded marks there is nothing to place the inputs among, so they all go in at
      // the first call.
      if (_holdsWaits && next.marksBefore.value_or(marksBeforeByTime(marks, next)) > marksGiven) return;
      _inputPositions.push_back(moments.size());
      moments.push_back({.atMs = next.atMs});
    }
  };
  for (std::size_t at = 0; at < marks.size(); ++at) {
    inputsUpTo(at);
    _markPositions.emplace(std::pair(marks[at].kind, marks[at].number), moments.size());
    moments.push_back({.atMs = marks[at].atMs, .isTick = marks[at].kind == Kind::tick});
  }
  inputsUpTo(marks.size());
  _turns.emplace(_timer, std::move(moments));
}

RunTimeline::Mark RunTimeline::_now(Kind kind, std::uint64_t number) const {
  return {.kind = kind, .number = number, .atMs = _timer.runTimeNow().count(), .second = _timer.elapsed().count()};
}

std::optional<std::size_t> RunTimeline::_positionOf(Kind kind, std::uint64_t number) const {
  const auto found = _markPositions.find(std::pair(kind, number));
  if (found == _markPositions.end()) return std::nullopt;
  return found->second;
}

// Asking may itself end the run, since `endIfOver` ends it when its time is up. The callers ask
// before they record a mark or call back, so that nothing due after a stopped run's end counts.
bool RunTimeline::_overTime() { return _timer.endIfOver(); }

async::Task<void> RunTimeline::settle(std::uint64_t wait) {
  if (_holdsWaits) {
    const std::optional<std::size_t> position = _positionOf(Kind::wait, wait);
    // Its turn has already come: given on the spot, without suspending.
    if (position && _turns->isTurnOf(*position)) {
      _turns->given(*position);
    } else {
      // Until its turn; a wait that never ended there ends only with the run.
      struct Turn {
        RunTimeline& timeline;
        std::optional<std::size_t> position;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) {
          // A wait with no recorded end has no position to wait for; `finish` resumes it.
          if (!position) {
            timeline._turns->whenFinished([waiting] { waiting.resume(); });
            return;
          }
          // Resumed the same way by its turn and by the finish, so the coroutine is not left
          // suspended when the run stops first.
          timeline._turns->whenTurn(
              *position, [waiting] { waiting.resume(); }, [waiting] { waiting.resume(); });
        }
        void await_resume() const noexcept {}
      };
      // Watched from before the suspension and kept in a local: if the life has ended on resuming,
      // the coroutine returns without touching a member.
      const async::LifeToken::Watch life = _life.watch();
      co_await Turn{*this, position};
      if (life.ended()) co_return;
    }
  }
  if (_overTime()) co_return;
  if (_record) _record(_now(Kind::wait, wait));
}

// In a replay the delay is slept too, and `settle` then holds the wait to its recorded end: a 300
// ms wait begun at 1000 and recorded as ending at 1320 wakes near 1300 and goes on at 1320 at the
// earliest.
async::Task<void> RunTimeline::sleep(std::chrono::milliseconds delay) {
  const std::uint64_t wait = begin();
  const async::LifeToken::Watch life = _life.watch();
  co_await async::sleep(delay);
  if (!life.ended()) co_await settle(wait);
}

// Unlike `sleep`, a replay does not use `delay` here: the recorded moment alone decides when the
// callback runs.
async::Timer RunTimeline::startTimer(std::chrono::milliseconds delay, std::function<void()> callback) {
  const std::uint64_t wait = begin();
  if (!_holdsWaits) {
    return async::mainLoop().startTimer(delay, [this, wait, callback = std::move(callback)] {
      if (_overTime()) return;
      if (_record) _record(_now(Kind::wait, wait));
      callback();
    });
  }
  const std::optional<std::size_t> position = _positionOf(Kind::wait, wait);
  // The recorded run has no end for this wait, so the callback never runs and the handle is empty.
  if (!position) return {};
  // The handle of a timer its turn fires: cancelled before, the turn finds it so and fires nothing.
  auto state = std::make_shared<async::Timer::State>();
  // The state is held weakly, so the turn does not keep it alive. `whenTurn` marks the moment
  // given before this runs, so a cancelled timer does not hold up the moments after it.
  _turns->whenTurn(*position, [this, wait, weak = std::weak_ptr(state), callback = std::move(callback)] {
    const auto live = weak.lock();
    if (!live || live->cancelled || _overTime()) return;
    live->fired = true;
    if (_record) _record(_now(Kind::wait, wait));
    callback();
  });
  return async::Timer(state);
}

void RunTimeline::segmentEnded(std::uint64_t number) {
  if (_overTime()) return;
  if (_record) _record(_now(Kind::segment, number));
}

void RunTimeline::ticked(std::int64_t second) {
  if (_record) _record(_now(Kind::tick, static_cast<std::uint64_t>(second)));
}

// False leaves the segment's end to the caller. True means the replay has taken it over, even when
// no end was recorded and `end` is therefore never called.
bool RunTimeline::endSegment(std::uint64_t number, std::function<void()> end) {
  if (!_holdsWaits) return false;
  const std::optional<std::size_t> position = _positionOf(Kind::segment, number);
  if (!position) return true;
  _turns->whenTurn(*position, [this, end = std::move(end)] {
    if (!_overTime()) end();
  });
  return true;
}

// `index` is the input's place in the list given to the constructor. Its turn still comes once the
// time is up, but `give` is then skipped if the run was stopped.
void RunTimeline::giveInput(std::size_t index, std::function<void()> give) {
  if (!_turns || index >= _inputPositions.size()) return;
  _turns->whenTurn(_inputPositions[index], [this, give = std::move(give)] {
    if (!_overTime()) give();
  });
}

void RunTimeline::tickInTurn(std::int64_t second, std::function<void()> tick) {
  const std::optional<std::size_t> position =
      _holdsWaits ? _positionOf(Kind::tick, static_cast<std::uint64_t>(second)) : std::nullopt;
  // A tick the recording does not have runs at once, so the clock goes on past the recorded ticks.
  if (!position) {
    tick();
    return;
  }
  // No `atFinish` is passed: a tick still waiting when the replay finishes is dropped.
  _turns->whenTurn(*position, std::move(tick));
}

// Resumes the coroutines still held in `settle`; inputs, ticks and segment ends that are waiting
// are dropped.
void RunTimeline::finish() {
  if (_turns) _turns->finish();
}

}  // namespace voxtrel::contest_run
