/*
 * Keeps the run-clock moments at which waits, segments and ticks came, or, given the marks of an
 * earlier run, holds waits and segment ends back until those moments. A wait is numbered by
 * `begin` when it starts, and a replay looks its mark up by that number, so waits must begin in
 * the recorded order to find their own marks. Marks are passed to the record function in a replay
 * too, when there is one. The timeline can be gone when a suspended coroutine resumes, so the
 * coroutines check a life token before they touch its members again.
 */
#include "contest_run/session/run_timeline.h"

#include "async/main_loop.h"

namespace voxtrel::contest_run {
namespace {

// Longer than any run: a wait the recorded run never saw end stays a wait.
constexpr auto kNever = std::chrono::hours(24);

}  // namespace

// The inverse of `name`, built on it so that the spellings cannot drift apart; an unknown name
// gives none, not a default kind.
std::optional<RunTimeline::Kind> RunTimeline::kindNamed(std::string_view name) {
  if (name == RunTimeline::name(Kind::wait)) return Kind::wait;
  if (name == RunTimeline::name(Kind::segment)) return Kind::segment;
  if (name == RunTimeline::name(Kind::tick)) return Kind::tick;
  return std::nullopt;
}

std::map<std::int64_t, std::int64_t> RunTimeline::ticksOf(const std::vector<Mark>& marks) {
  std::map<std::int64_t, std::int64_t> ticks;
  for (const Mark& mark : marks) {
    if (mark.kind == Kind::tick) ticks[static_cast<std::int64_t>(mark.number)] = mark.atMs;
  }
  return ticks;
}

RunTimeline::RunTimeline(const ContestTimer& timer, std::function<void(const Mark&)> record,
                         std::optional<std::vector<Mark>> replayed)
    : _timer(timer), _record(std::move(record)) {
  if (!replayed) return;
  _replayed.emplace();
  // Kind and number together make the key, because waits, segments and ticks are each numbered on
  // their own; of two marks with the same key the first is kept.
  for (const Mark& mark : *replayed) _replayed->emplace(std::pair(mark.kind, mark.number), mark);
}

RunTimeline::Mark RunTimeline::_now(Kind kind, std::uint64_t number) const {
  return {.kind = kind, .number = number, .atMs = _timer.runTimeNow().count(), .second = _timer.elapsed().count()};
}

std::optional<RunTimeline::Mark> RunTimeline::_recorded(Kind kind, std::uint64_t number) const {
  const auto found = _replayed->find(std::pair(kind, number));
  if (found == _replayed->end()) return std::nullopt;
  return found->second;
}

// For a mark at 5000 ms in second 5: at 4800 ms this gives 200 ms; at 5000 ms with the clock still
// on second 4 it gives 0 ms, which is still a wait; once second 5 is reached it gives none.
std::optional<std::chrono::milliseconds> RunTimeline::_until(const Mark& mark) const {
  const auto left = std::chrono::milliseconds(mark.atMs) - _timer.runTimeNow();
  if (left > std::chrono::milliseconds(0)) return left;
  // On the millisecond of a tick that came first there, the mark waits for the tick.
  if (_timer.elapsed().count() < mark.second) return std::chrono::milliseconds(0);
  return std::nullopt;
}

async::Task<void> RunTimeline::settle(std::uint64_t wait) {
  const async::LifeToken::Watch life = _life.watch();
  if (_replayed) {
    const std::optional<Mark> recorded = _recorded(Kind::wait, wait);
    if (!recorded) {
      co_await async::sleep(kNever);
      co_return;
    }
    // When the work here took longer than in the recorded run, the moment has passed and nothing
    // is added.
    if (const auto left = _until(*recorded)) co_await async::sleep(*left);
    if (life.ended()) co_return;
    // Once more, for the tick due on its millisecond when it came after that tick.
    if (_until(*recorded)) co_await async::sleep(std::chrono::milliseconds(0));
    if (life.ended()) co_return;
  }
  if (_record) _record(_now(Kind::wait, wait));
}

async::Task<void> RunTimeline::sleep(std::chrono::milliseconds delay) {
  const std::uint64_t wait = begin();
  const async::LifeToken::Watch life = _life.watch();
  co_await async::sleep(delay);
  if (!life.ended()) co_await settle(wait);
}

async::Timer RunTimeline::startTimer(std::chrono::milliseconds delay, std::function<void()> callback) {
  const std::uint64_t wait = begin();
  if (_replayed) {
    const std::optional<Mark> recorded = _recorded(Kind::wait, wait);
    if (!recorded) return {};
    // The delay asked for is replaced by the time left to the recorded firing, or zero when that
    // moment has already passed.
    delay = _until(*recorded).value_or(std::chrono::milliseconds(0));
  }
  return async::mainLoop().startTimer(delay, [this, wait, callback = std::move(callback)] {
    // Marked before the callback runs, so that marks made by the callback itself come after this
    // one.
    if (_record) _record(_now(Kind::wait, wait));
    callback();
  });
}

void RunTimeline::segmentEnded(std::uint64_t number) {
  if (_record) _record(_now(Kind::segment, number));
}

void RunTimeline::ticked(std::int64_t second) {
  if (_record) _record(_now(Kind::tick, static_cast<std::uint64_t>(second)));
}

bool RunTimeline::endSegment(std::uint64_t number, std::function<void()> end) {
  if (!_replayed) return false;
  const std::optional<Mark> recorded = _recorded(Kind::segment, number);
  // Still true: the replay decides this segment's end, and with no recorded end `end` is dropped
  // uncalled.
  if (!recorded) return true;
  _segmentEnds.push_back(async::mainLoop().startTimer(_until(*recorded).value_or(std::chrono::milliseconds(0)),
                                                      [this, second = recorded->second, end = std::move(end)] {
                                                        // On the millisecond of a tick that came first there, the end
                                                        // waits for the tick.
                                                        if (_timer.elapsed().count() < second) {
                                                          _segmentEnds.push_back(async::mainLoop().startTimer(
                                                              std::chrono::milliseconds(0), end));
                                                          return;
                                                        }
                                                        end();
                                                      }));
  return true;
}

}  // namespace voxtrel::contest_run
