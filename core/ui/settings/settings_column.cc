// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/settings_column.h"

#include <optional>

#include "ui/dialogs/key_bindings_dialog.h"
#include "ui/dialogs/my_voice_dialog.h"
#include "async/main_loop.h"
#include "contest_run/verify/challenge_run.h"
#include "ui/dialogs/practice_seed_dialog.h"
#include "ui/dialogs/results_dialog.h"
#include "ui/dialogs/session_history_dialog.h"
#include "ui/widgets/destroy_later.h"

namespace voxtrel::ui {

using namespace std::chrono_literals;

// Stacks the four cards in a scrolling column and supplies what the Options buttons do. Those
// callbacks build their dialogs here and hand them to _open(), which keeps at most one up at a
// time; the weekly challenge is scheduled without a dialog, and call files go through a native
// chooser. The run state reaches the cards through _lock(), from the manager's stream and once at
// construction. Installing a chosen file is a detached task that may outlast the column, so it
// checks _life before it reports.
SettingsColumn::SettingsColumn(settings::AppSettings& settings, const dxcc::DxccManager& dxcc,
                               db::AppDatabase& database, logging::Diagnostics& diagnostics,
                               platform::Clipboard& clipboard, NotificationHost& notifications,
                               contest_run::ContestManager& manager, platform::SaveFileDialog& saveDialog,
                               std::function<void()> focusHome, SessionHistoryDialog::OpenReview openReview,
                               audio::OperatorRecordings& recordings, audio::AudioPlayer& player,
                               platform::OwnFolders ownFolders, InstallCallFile installCallFile,
                               contest_run::RunVerifier verifier, Results results)
    : _settings(settings),
      _dxcc(dxcc),
      _database(database),
      _saveDialog(saveDialog),
      _clipboard(clipboard),
      _notifications(notifications),
      _manager(manager),
      _openReview(std::move(openReview)),
      _recordings(recordings),
      _ownFolders(std::move(ownFolders)),
      _player(player),
      _installCallFile(std::move(installCallFile)),
      _verifier(std::move(verifier)),
      _results(std::move(results)),
      _contest(settings),
      _station(settings, dxcc),
      _options(
          settings, notifications,
          {.keyBindings = [this] { _open(std::make_unique<KeyBindingsDialog>(_window(), _settings, _notifications)); },
           .practiceSeed = [this] { _open(std::make_unique<PracticeSeedDialog>(_window(), _settings, _clipboard)); },
           .sessionHistory =
               [this] {
                 // A past review covers the page: not while a run is on it.
                 auto openUnlessRunning = [this](const training::TrainingRunReview& review) {
                   // Asked when a review is picked, not when the history dialog opens, and a run
                   // that is still starting counts as running.
                   if (_manager.isContestRunning() || _manager.isContestStarting()) {
                     _notifications.showSnackBar("Stop the run to open a past review");
                     return;
                   }
                   _openReview(review);
                 };
                 _open(std::make_unique<SessionHistoryDialog>(_window(), _settings, _database, _dxcc, _notifications,
                                                              _saveDialog, std::move(openUnlessRunning), _ownFolders,
                                                              _verifier));
               },
           .challenge =
               [this] {
                 // The week is worked out at the click, so a column left open past the end of a
                 // week still schedules the current challenge.
                 const auto week = contest_run::isoWeekOf(
                     std::chrono::time_point_cast<std::chrono::microseconds>(async::mainLoop().wallNow()));
                 _notifications.showSnackBar(
                     contest_run::scheduleChallenge(_settings, contest_run::weeklyChallenge(week)));
               },
           .results = [this] { _open(std::make_unique<ResultsDialog>(_window(), _results())); },
           .myVoice =
               [this] {
                 _open(std::make_unique<MyVoiceDialog>(_window(), _recordings, _player, _settings, _notifications));
               },
           .checkList = [this] { _chooseCallFile(true); },
           .callHistory = [this] { _chooseCallFile(false); }}),
      _diagnostics(settings, diagnostics, notifications),
      _dialogFocus(std::move(focusHome)) {
  get_style_context()->add_class("settings-column");
  // No sideways scrolling: the column takes the width its cards need and scrolls only up and down.
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _cards.pack_start(_contest, Gtk::PACK_SHRINK);
  _cards.pack_start(_station, Gtk::PACK_SHRINK);
  _cards.pack_start(_options, Gtk::PACK_SHRINK);
  _cards.pack_start(_diagnostics, Gtk::PACK_SHRINK);
  add(_cards);
  // The keyboard's way through the cards scrolls the column along.
  _cards.set_focus_vadjustment(get_vadjustment());
  _running = manager.isContestRunningStream().listen([this](bool running) { _lock(running); });
  // Applied directly as well, so that a column built during a run starts out locked without
  // waiting for the next change.
  _lock(manager.isContestRunning());
  show_all();
}

void SettingsColumn::_chooseCallFile(bool checkList) {
  // Read once, before the chooser opens: the title, the installation and the toast then name the
  // same contest even if the stored one changes meanwhile. An empty id stands for the check list.
  const std::string contestId = checkList ? std::string() : _settings.contestId();
  auto chooser =
      Gtk::FileChooserNative::create(checkList ? "Choose a MASTER.SCP" : "Choose a call history for " + contestId,
                                     _window(), Gtk::FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
  // His own files, rather than the recent ones a list of calls has never been among.
  chooser->set_current_folder(Glib::get_home_dir());
  // Blocks in a nested main loop until the chooser closes; cancelling leaves everything as it was.
  if (chooser->run() != Gtk::RESPONSE_ACCEPT) return;
  const std::filesystem::path chosen = chooser->get_filename();
  // The lambda captures nothing and takes all it needs as parameters, because a coroutine keeps
  // copies of its parameters but not of its closure, which is gone once this statement ends. Only
  // the column comes by reference, hence the life watch.
  [](SettingsColumn& column, async::LifeToken::Watch life, std::filesystem::path file,
     std::string id) -> async::Task<void> {
    std::optional<std::string> refused;
    try {
      co_await column._installCallFile(file, id);
    } catch (const std::exception& error) {
      // The text is copied out because the exception ends with the handler, while the toast comes
      // after the life check below.
      refused = error.what();
    }
    // The column may have been destroyed during the wait. Nothing of it may be touched before this
    // check, whether the file was taken or refused.
    if (life.ended()) co_return;
    if (refused) {
      column._notifications.showToast(ToastKind::warning, "File not used", *refused, 10s);
    } else {
      column._notifications.showToast(ToastKind::success,
                                      id.empty() ? "Check list in place" : "Call history for " + id + " in place",
                                      "Used from the next run on", 5s);
    }
  }(*this, _life.watch(), chosen, contestId)
                            .detach();
}

namespace {

// The focusable control under `root` whose accessible name is `name`.
Gtk::Widget* namedControl(Gtk::Widget& root, const std::string& name) {
  // The name must match exactly. A caption label carrying the same text is passed over, since a
  // plain label cannot take the focus.
  if (root.get_can_focus() && root.get_accessible()->get_name() == name) return &root;
  auto* container = dynamic_cast<Gtk::Container*>(&root);
  if (container == nullptr) return nullptr;
  // Depth first, in the order the container gives its children, so the first of two controls with
  // the same name wins.
  for (auto* child : container->get_children()) {
    if (auto* found = namedControl(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void SettingsColumn::focusSetting(const app::SettingProblem& problem) {
  using Card = app::SettingProblem::Card;
  // The casts give the branches a common type, which the conditional operator needs. A card other
  // than contest or station falls through to Options.
  Gtk::Widget& card = problem.card == Card::contest   ? static_cast<Gtk::Widget&>(_contest)
                      : problem.card == Card::station ? static_cast<Gtk::Widget&>(_station)
                                                      : static_cast<Gtk::Widget&>(_options);
  // A label that matches no focusable control leaves the focus where it is.
  if (auto* control = namedControl(card, problem.label)) control->grab_focus();
}

// Called with both values, so whatever is taken away for true has to be given back for false.
void SettingsColumn::_lock(bool running) {
  _contest.setLocked(running);
  _station.setLocked(running);
  _options.setLocked(running);
  // What stays usable during a run takes clicks but not the keyboard, which belongs to the run.
  _options.setFocusable(!running);
  _diagnostics.setFocusable(!running);
}

// Needs the column to be inside a window already: the result of the cast is dereferenced without a
// check, so this is not for use in the constructor.
Gtk::Window& SettingsColumn::_window() { return *dynamic_cast<Gtk::Window*>(get_toplevel()); }

void SettingsColumn::_open(std::unique_ptr<Gtk::Dialog> dialog) {
  // With a dialog still up, the new one is dropped unshown and the first stays.
  if (_dialog) return;
  // Has to come before present(), which moves the keyboard into the dialog.
  _dialogFocus.remember(*this);
  _dialog = std::move(dialog);
  _dialog->signal_hide().connect([this] {
    _dialogFocus.restore();
    // Moving the pointer out empties _dialog at once, so another dialog can open, while the object
    // itself lives until its hide handler has returned.
    destroyLater(std::move(_dialog));
  });
  _dialog->present();
}

}  // namespace voxtrel::ui
