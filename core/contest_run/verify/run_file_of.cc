// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/run_file_of.h"

#include "contest_type/contest_registry.h"

namespace voxtrel::contest_run {

RunFile runFileOf(const training::TrainingRunReview& review, const std::vector<db::QsoTableData>& qsos,
                  const std::vector<training::TrainingRunEvent>& events) {
  const auto& run = review.metadata;
  if (!run.settings) throw RunFileError("This run was recorded before runs kept what they need to be verified");
  // Its callers came from files only this machine holds: replayed anywhere else, it would not be the same.
  if (run.settings->ownCallFiles)
    throw RunFileError("This run drew on your own MASTER.SCP or call history, which its file does not carry");
  RunFile file{.programVersion = run.appVersion,
               .choices = run.choices,
               .contestFile = contest_type::ContestRegistry::byId(run.choices.contestId).rules().fileText,
               .minutes = run.settings->minutes,
               .stationCallsign = run.settings->stationCallsign,
               .stationExchange = run.settings->stationExchange,
               .phonicType = static_cast<int>(run.settings->phonicType),
               .questionSeed = run.questionSeed,
               .audioSeed = run.audioSeed,
               .challenge = run.challenge,
               .qsos = qsos,
               .review = review};
  // The log keeps the marks and the inputs in the order they came: each input says how many marks it came
  // after.
  std::uint64_t marks = 0;
  for (const auto& event : events) {
    if (event.type == RunTimeline::kEventType) {
      const auto kind = RunTimeline::kindNamed(event.command);
      if (!kind || !event.number) continue;
      // Runs recorded before their waits were kept have none, and replay with the simulator's timing.
      if (!file.settled) file.settled.emplace();
      file.settled->push_back({.kind = *kind,
                               .number = static_cast<std::uint64_t>(*event.number),
                               .atMs = event.elapsedMs,
                               .second = event.runSecond.value_or(event.elapsedMs / 1000)});
      ++marks;
    } else if (event.type == "answer") {
      file.served.push_back(event);
    } else if (event.type == OperatorInput::kEventType) {
      file.inputs.push_back({.atMs = event.elapsedMs,
                             .second = event.runSecond.value_or(event.elapsedMs / 1000),
                             .command = event.command,
                             .call = event.callsign,
                             .exchange = event.exchange,
                             .marksBefore = file.settled ? std::optional(marks) : std::nullopt,
                             .hz = event.hz});
    }
  }
  return file;
}

}  // namespace voxtrel::contest_run
