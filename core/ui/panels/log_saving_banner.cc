// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/log_saving_banner.h"

namespace voxtrel::ui {
namespace {

using State = db::DatabaseHealth::State;

// The holder follows the reason in brackets; when the health names none, the reason stands alone.
std::string withHolder(const db::DatabaseHealth& health) {
  return health.reason + (health.holder ? " (" + *health.holder + ")" : "");
}

std::string qsos(std::size_t count) { return std::to_string(count) + (count == 1 ? " QSO" : " QSOs"); }

}  // namespace

LogSavingBanner::LogSavingBanner(db::AppDatabase& database, NotificationHost& notifications)
    : _database(database), _notifications(notifications) {
  set_message_type(Gtk::MESSAGE_WARNING);
  _text.set_line_wrap(true);
  _text.set_xalign(0);
  _text.set_selectable(false);
  dynamic_cast<Gtk::Container*>(get_content_area())->add(_text);
  _tryAgain = add_button("Try again", Gtk::RESPONSE_APPLY);
  _tryAgain->get_accessible()->set_name("Try again");
  // The response id is ignored: whatever response the bar gives starts another try.
  signal_response().connect([this](int) { _database.tryAgain().detach(); });
  get_accessible()->set_name("Log saving");
  // A show_all() on a parent now passes the bar by, so its visibility is left to _show().
  set_no_show_all(true);
  _health = _database.healthStream().listen([this](const db::DatabaseHealth& health) { _show(health); });
  // Gives the bar its first text and visibility from the present health, without waiting for the
  // stream.
  _show(_database.health());
}

std::string LogSavingBanner::textOf(const db::DatabaseHealth& health) {
  switch (health.state) {
    case State::saving:
      return {};
    case State::waiting:
      return "Waiting for the log database: " + withHolder(health) + "…";
    case State::unsaved:
      break;
  }
  std::string text = "Your log cannot be saved: " + withHolder(health) + ".";
  // One journalled QSO reads "1 QSO is kept beside it…"; three that are not journalled read "3
  // QSOs are kept only until Voxtrel closes: keep it open until they are saved." With none
  // unsaved, the first sentence is the whole text.
  if (health.unsavedQsos > 0) {
    const bool one = health.unsavedQsos == 1;
    text += " " + qsos(health.unsavedQsos) + (one ? " is" : " are") +
            (health.journalled ? " kept beside it and written to it as soon as it can be."
                               : " kept only until Voxtrel closes: keep it open until " +
                                     std::string(one ? "it is" : "they are") + " saved.");
  }
  return text;
}

void LogSavingBanner::_show(const db::DatabaseHealth& health) {
  const std::string text = textOf(health);
  _text.set_text(text);
  _text.get_accessible()->set_name(text);
  set_message_type(health.state == State::unsaved ? Gtk::MESSAGE_ERROR : Gtk::MESSAGE_WARNING);
  _tryAgain->set_visible(health.state == State::unsaved);
  if (text.empty()) {
    hide();
  } else {
    // show() reveals the bar alone, so the text and the button area are shown by calls of their
    // own.
    show();
    get_content_area()->show_all();
    get_action_area()->show();
  }
  // The toast marks a direct step from unsaved to saving. The flag is rewritten on each call, so
  // unsaved, then waiting, then saving brings no toast.
  if (_wasUnsaved && health.state == State::saving) {
    _notifications.showToast(ToastKind::success, "Your log is saved again", std::nullopt, std::chrono::seconds(5));
  }
  _wasUnsaved = health.state == State::unsaved;
}

}  // namespace voxtrel::ui
