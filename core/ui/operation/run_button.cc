// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operation/run_button.h"

#include "settings/next_run.h"
#include "ui/panels/log_saving_banner.h"
#include "ui/widgets/destroy_later.h"
#include "ui/widgets/test_faults.h"

namespace voxtrel::ui {

RunButton::RunButton(contest_run::ContestManager& manager, settings::AppSettings& settings,
                     const dxcc::DxccManager& dxcc, const db::AppDatabase& database, NotificationHost& notifications,
                     FocusSetting focusSetting)
    : _manager(manager),
      _settings(settings),
      _dxcc(dxcc),
      _database(database),
      _notifications(notifications),
      _focusSetting(std::move(focusSetting)) {
  set_size_request(-1, 74);
  get_style_context()->add_class("run-button");
  signal_clicked().connect([this] { _toggle(); });
  _running = _manager.isContestRunningStream().listen([this](bool running) { _show(running); });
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
  const auto problems = app::checkSettingsComplete(_settings, _dxcc);
  if (!problems.empty()) {
    // One line for each, so that all of them are mended in one go.
    std::string text;
    for (const auto& problem : problems) text += (text.empty() ? "" : "\n") + problem.message;
    _notifications.showToast(ToastKind::error, text, std::nullopt, std::chrono::seconds(5));
    _focusSetting(problems.front());
    return;
  }
  if (_database.health().state != db::DatabaseHealth::State::saving) {
    _askToStartUnsaved();
    return;
  }
  _start().detach();
}

void RunButton::_askToStartUnsaved() {
  if (_asking) return;
  _asking = std::make_unique<Gtk::MessageDialog>("Practise without saving the log?", false, Gtk::MESSAGE_WARNING,
                                                 Gtk::BUTTONS_NONE, true);
  auto& ask = *_asking;
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) ask.set_transient_for(*window);
  ask.set_secondary_text(LogSavingBanner::textOf(_database.health()) +
                         "\n\nThe QSOs of this run are kept beside the log and written to it as soon as it can be "
                         "saved.");
  ask.add_button("Cancel", Gtk::RESPONSE_CANCEL);
  ask.add_button("Practise without saving", Gtk::RESPONSE_ACCEPT);
  ask.set_default_response(Gtk::RESPONSE_CANCEL);
  ask.get_accessible()->set_name("Practise without saving the log?");
  ask.signal_response().connect([this](int response) {
    destroyLater(std::move(_asking));
    // Asked again of the manager: a run may have started meanwhile by another way.
    if (response == Gtk::RESPONSE_ACCEPT && !_manager.isContestRunning()) _start().detach();
  });
  ask.show();
}

async::Task<void> RunButton::_start() {
  raiseTestFaultIfAsked("run-start");
  // A start already under way ignores this one: what is arranged for the next run stays for it.
  if (_manager.isContestStarting() || _manager.isContestRunning()) co_return;
  co_await _manager.startContest(settings::takeNextRun(_settings));
}

}  // namespace voxtrel::ui
