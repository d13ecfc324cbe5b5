/*
 * Keeps one button in step with the contest manager and turns each click into a stop or a checked
 * start. The look changes only in _show, called once by the constructor and then for each value
 * from the running stream. A click therefore never repaints the button itself; it asks the
 * manager, and the stream brings the new state back.
 */
#include "ui/operation/run_button.h"

#include "ui/widgets/test_faults.h"

namespace voxtrel::ui {

RunButton::RunButton(contest_run::ContestManager& manager, const settings::AppSettings& settings,
                     const dxcc::DxccManager& dxcc, NotificationHost& notifications, FocusSetting focusSetting)
    : _manager(manager),
      _settings(settings),
      _dxcc(dxcc),
      _notifications(notifications),
      _focusSetting(std::move(focusSetting)) {
  set_size_request(-1, 74);
  get_style_context()->add_class("run-button");
  signal_clicked().connect([this] { _toggle(); });
  _running = _manager.isContestRunningStream().listen([this](bool running) { _show(running); });
  // Gives the button its label and colour at construction, whatever the stream has delivered by
  // then.
  _show(_manager.isContestRunning());
}

void RunButton::_show(bool running) {
  const char* text = running ? "STOP" : "RUN";
  set_label(text);
  get_accessible()->set_name(text);
  const auto style = get_style_context();
  if (running) {
    style->remove_class("suggested-action");
    style->add_class("destructive-action");
  } else {
    style->remove_class("destructive-action");
    style->add_class("suggested-action");
  }
}

void RunButton::_toggle() {
  // Asked of the manager itself: the channel tells of a start one loop turn late.
  if (_manager.isContestRunning()) {
    _manager.stopContest();
    return;
  }
  const auto problems = contest_run::checkSettingsComplete(_settings, _dxcc);
  if (!problems.empty()) {
    // One line for each, so that all of them are mended in one go.
    std::string text;
    // The newline goes in front of every message but the first: "A" and "B" become "A\nB", with no
    // blank line at either end.
    for (const auto& problem : problems) text += (text.empty() ? "" : "\n") + problem.message;
    _notifications.showToast(ToastKind::error, text, std::nullopt, std::chrono::seconds(5));
    _focusSetting(problems.front());
    return;
  }
  // A click handler cannot await, so the start runs on as a detached task.
  _start().detach();
}

async::Task<void> RunButton::_start() {
  raiseTestFaultIfAsked("run-start");
  co_await _manager.startContest();
}

}  // namespace voxtrel::ui
