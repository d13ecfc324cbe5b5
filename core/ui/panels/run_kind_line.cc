// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/run_kind_line.h"

#include <algorithm>

#include "training/review_texts.h"

namespace voxtrel::ui {

// Shows one line about the run while it goes on and hides it otherwise. The stream and the
// constructor both lead to _follow(), which reads the run's metadata from the manager, so the
// metadata must be in place when the running state is announced.
RunKindLine::RunKindLine(contest_run::ContestManager& manager, const settings::AppSettings& settings)
    : _manager(manager), _settings(settings) {
  get_style_context()->add_class("run-kind");
  set_line_wrap(true);
  set_xalign(0);
  set_no_show_all(true);
  _running = _manager.isContestRunningStream().listen([this](bool running) { _follow(running); });
  _follow(_manager.isContestRunning());
}

void RunKindLine::_follow(bool running) {
  const auto& run = _manager.metadata();
  if (!running || !run) {
    hide();
    return;
  }
  std::optional<std::string> replayedStart;
  if (!run->replayOf.empty()) {
    // A replay is looked up by its run id. If the history no longer holds that session,
    // replayedStart stays empty and the line is made without it.
    const auto history = _settings.sessionHistory();
    const auto replayed = std::ranges::find_if(
        history, [&](const training::TrainingRunReview& past) { return past.metadata.runId == run->replayOf; });
    if (replayed != history.end()) replayedStart = training::localStartText(replayed->metadata);
  }
  const auto line = training::runKindLine(*run, replayedStart);
  set_text(line.value_or(""));
  set_visible(line.has_value());
}

}  // namespace voxtrel::ui
