// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/run_file_limits.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "common/text_parsing.h"

namespace voxtrel::contest_run {
namespace {

// A run's clock ticks on a timer of the main loop, which a busy machine fires late, and each lateness
// adds to the next: by the end of a run it may be behind by a tenth of the run, and by a minute at least.
std::int64_t lastMsOf(std::int64_t minutes) {
  const std::int64_t length = minutes * 60'000;
  return length + std::max<std::int64_t>(60'000, length / 10);
}

// The keys a person presses: a fast typist's strokes in a second, and two a second over a whole run.
constexpr std::int64_t kMostInputsInASecond = 20;
constexpr std::int64_t kMostInputsPerSecondOfRun = 2;
// A radio's tuning knob: a wheel spun or a tuning key held down gives a step every few milliseconds.
constexpr std::int64_t kMostTuningsInASecond = 100;
constexpr std::int64_t kMostTuningsPerSecondOfRun = 10;
// What the world does meanwhile: each key press, caller and tick begins and ends a few waits and segments.
constexpr std::int64_t kMostMarksInASecond = 200;
constexpr std::int64_t kMostMarksPerSecondOfRun = 30;

std::string msText(std::int64_t ms) { return withThousandsSeparators(ms) + " ms"; }

// One moment of the run as the file gives it: where, when, and the run clock's whole second then.
struct Moment {
  std::string what;
  std::int64_t atMs = 0;
  std::int64_t second = 0;
};

class RunClock {
 public:
  RunClock(std::int64_t minutes, const std::map<std::int64_t, std::int64_t>& ticks)
      : _lastSecond(minutes * 60), _ticks(ticks) {}

  // When second `second` ticked: as recorded, or on the second itself where the file says nothing.
  [[nodiscard]] std::int64_t tickOf(std::int64_t second) const {
    const auto found = _ticks.find(second);
    return found != _ticks.end() ? found->second : second * 1000;
  }

  // The clock cannot have shown a second before it ticked, nor still shown it once the next had ticked.
  [[nodiscard]] std::optional<std::string> problemOf(const Moment& moment) const {
    if (moment.second > _lastSecond)
      return moment.what + " is in second " + std::to_string(moment.second) + ", after the run's last";
    // Before its second began. A busy machine runs the clock's tick a little late, and what happens in
    // between may already carry the second that is due, so the tick's own moment is no bound here.
    if (moment.second > 0 && moment.second * 1000 > moment.atMs)
      return moment.what + " at " + msText(moment.atMs) + " is in second " + std::to_string(moment.second) +
             " of the run clock, which had not begun then";
    if (const auto next = _ticks.find(moment.second + 1); next != _ticks.end() && next->second < moment.atMs)
      return moment.what + " at " + msText(moment.atMs) + " is in second " + std::to_string(moment.second) +
             " of the run clock, which had ticked on by then";
    return std::nullopt;
  }

 private:
  std::int64_t _lastSecond;
  const std::map<std::int64_t, std::int64_t>& _ticks;
};

std::optional<std::string> tickProblem(const std::vector<RunTimeline::Mark>& marks, std::int64_t minutes,
                                       std::int64_t lastMs, std::map<std::int64_t, std::int64_t>& ticks) {
  for (const auto& mark : marks) {
    if (mark.kind != RunTimeline::Kind::tick) continue;
    const auto second = static_cast<std::int64_t>(mark.number);
    if (second < 1 || second > minutes * 60)
      return "the run clock's tick " + std::to_string(second) + " is no second of a " + std::to_string(minutes) +
             "-minute run";
    if (mark.atMs > lastMs)
      return "the run clock's tick " + std::to_string(second) + " at " + msText(mark.atMs) + " is after a " +
             std::to_string(minutes) + "-minute run's end";
    // Never early: the timer waits at least its second.
    if (mark.atMs < second * 1000)
      return "the run clock's tick " + std::to_string(second) + " at " + msText(mark.atMs) + " came early";
    if (!ticks.emplace(second, mark.atMs).second)
      return "the run clock's tick " + std::to_string(second) + " is marked twice";
  }
  std::int64_t previous = 0;
  for (const auto& [second, atMs] : ticks) {
    if (atMs < previous) return "the run clock's tick " + std::to_string(second) + " came before the one before it";
    previous = atMs;
  }
  return std::nullopt;
}

// Too many in one second, or too many for the run's length.
std::optional<std::string> rateProblem(const std::vector<Moment>& moments, const char* what, std::int64_t inASecond,
                                       std::int64_t perSecondOfRun, std::int64_t minutes) {
  const std::int64_t most = perSecondOfRun * minutes * 60;
  if (static_cast<std::int64_t>(moments.size()) > most)
    return std::to_string(moments.size()) + " " + what + " are more than a " + std::to_string(minutes) +
           "-minute run makes (" + std::to_string(most) + ")";
  std::map<std::int64_t, std::int64_t> perSecond;
  for (const auto& moment : moments) {
    if (++perSecond[moment.atMs / 1000] > inASecond)
      return "more than " + std::to_string(inASecond) + " " + what + " in the second from " +
             msText(moment.atMs / 1000 * 1000);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> runFileImpossibility(const RunFile& file) {
  const std::int64_t lastMs = lastMsOf(file.minutes);
  std::map<std::int64_t, std::int64_t> ticks;
  const std::vector<RunTimeline::Mark> noMarks;
  const auto& marks = file.settled ? *file.settled : noMarks;
  if (auto problem = tickProblem(marks, file.minutes, lastMs, ticks)) return problem;

  std::vector<Moment> inputs;
  std::vector<Moment> tunings;
  for (std::size_t at = 0; at < file.inputs.size(); ++at) {
    const auto& input = file.inputs[at];
    if (at > 0 && input.atMs < file.inputs[at - 1].atMs)
      return "input " + std::to_string(at + 1) + " at " + msText(input.atMs) + " comes before the one before it";
    (input.command == OperatorInput::kTune ? tunings : inputs)
        .push_back({"input " + std::to_string(at + 1), input.atMs, input.second});
  }
  std::vector<Moment> waits;
  std::set<std::pair<RunTimeline::Kind, std::uint64_t>> numbered;
  for (std::size_t at = 0; at < marks.size(); ++at) {
    const auto& mark = marks[at];
    const std::string what =
        std::string("the ") + std::string(RunTimeline::name(mark.kind)) + " numbered " + std::to_string(mark.number);
    if (!numbered.emplace(mark.kind, mark.number).second) return what + " is marked twice";
    waits.push_back({what, mark.atMs, mark.second});
  }
  if (auto problem = rateProblem(inputs, "inputs", kMostInputsInASecond, kMostInputsPerSecondOfRun, file.minutes))
    return problem;
  if (auto problem = rateProblem(tunings, "tunings", kMostTuningsInASecond, kMostTuningsPerSecondOfRun, file.minutes))
    return problem;
  if (auto problem = rateProblem(waits, "waits", kMostMarksInASecond, kMostMarksPerSecondOfRun, file.minutes))
    return problem;
  const RunClock clock(file.minutes, ticks);
  for (const auto* moments : {&inputs, &tunings, &waits}) {
    for (const auto& moment : *moments) {
      if (moment.atMs > lastMs)
        return moment.what + " at " + msText(moment.atMs) + " is after a " + std::to_string(file.minutes) +
               "-minute run's end";
      if (auto problem = clock.problemOf(moment)) return problem;
    }
  }
  for (std::size_t at = 0; at < file.served.size(); ++at) {
    if (file.served[at].elapsedMs > lastMs)
      return "caller " + std::to_string(at + 1) + " at " + msText(file.served[at].elapsedMs) + " is after a " +
             std::to_string(file.minutes) + "-minute run's end";
  }
  for (std::size_t at = 0; at < file.qsos.size(); ++at) {
    if (file.qsos[at].utcInSeconds * 1000 > lastMs)
      return "QSO " + std::to_string(at + 1) + " in second " + std::to_string(file.qsos[at].utcInSeconds) +
             " is after a " + std::to_string(file.minutes) + "-minute run's end";
  }
  return std::nullopt;
}

}  // namespace voxtrel::contest_run
