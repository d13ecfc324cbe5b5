// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "async/life_token.h"
#include "contest_run/run/contest_manager.h"
#include "app/flows/run_log_export.h"
#include "app/flows/run_file_export.h"
#include "platform/export_target.h"
#include "platform/save_file_dialog.h"
#include "dxcc/dxcc_manager.h"
#include "platform/keyboard_hook.h"
#include "async/subscription.h"
#include "settings/app_settings.h"
#include "training/log_check.h"
#include "training/training_run_review.h"
#include "ui/widgets/modal_layer.h"
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {

// The end-of-run review: a dimmed layer over the whole page that takes every click, with a card of the
// run's figures, the characters most miscopied and the hardest accent, each QSO's result as a log checker
// gives it in a list that scrolls, "Practice these" (a drill of what was miscopied), the log exports and
// "Export run" (the file anyone can verify the run from),
// "Replay this session" and "Close". Hidden, it takes neither space nor input. A
// review that arrives while one is shown replaces it.
//
// The run often ends while the operator is still typing a QSO, with Enter or Space on its way: for the
// first moments the review holds the keyboard on its card, its buttons greyed, and no key does anything
// (nor does a key held or repeating since then), so that he sees his result. Then the keyboard moves to
// Close: Escape closes the review, Enter or Space act on the control that has the keyboard, and Tab walks
// its controls.
class TrainingReviewOverlay : public Gtk::EventBox {
 public:
  // `covered`: the page beneath; `focusHome` puts the keyboard back in the page when nothing else can.
  TrainingReviewOverlay(contest_run::ContestManager& manager, settings::AppSettings& settings,
                        const dxcc::DxccManager& dxcc, db::AppDatabase& database, platform::SaveFileDialog& saveDialog,
                        NotificationHost& notifications, platform::KeyboardHook& keyboard, Gtk::Widget& covered,
                        std::function<void()> focusHome, platform::OwnFolders ownFolders,
                        std::filesystem::path keyFolder);
  ~TrainingReviewOverlay() override { _graceTimer.disconnect(); }

  [[nodiscard]] bool isShown() const { return _review.has_value(); }
  // The review of a run from the history, with its QSOs read from the database.
  [[nodiscard]] async::Task<void> showStored(training::TrainingRunReview review);

 private:
  void _show(const training::TrainingRunReview& review, const std::vector<db::QsoTableData>& rows);
  // Names the run's QSOs that are not in the log's file yet, under the headline.
  [[nodiscard]] async::Task<void> _nameUnsaved(std::string runId);
  // What the operator got wrong: the confusions, the hardest accent and every QSO's result, each of which
  // Enter or a double-click plays again as its caller was heard.
  void _showMistakes(Gtk::Box& body, const std::vector<db::QsoTableData>& rows);
  void _hearAgain(std::size_t index);
  [[nodiscard]] bool _holdsFocus() const;
  void _close();
  void _replay();
  void _practice();
  [[nodiscard]] async::Task<void> _export(app::LogFileFormat format);
  // "Export run": the file anyone can verify the run from.
  [[nodiscard]] async::Task<void> _exportRunFile();
  void _onKey(const platform::KeyEvent& key);
  // Tab and Shift+Tab in the QSO list leave it: the arrows walk it.
  bool _leaveResults(GdkEventKey* event);
  // Swallows Enter and Space on the review's controls while they may still be the operator's typing.
  bool _onControlKey(GdkEventKey* event);
  // The end of the first moments: the buttons and the keyboard become the review's.
  void _waitForGraceEnd(unsigned delayMs);
  void _acceptKeys();
  // Its buttons, in the order they stand.
  [[nodiscard]] std::array<Gtk::Button*, 6> _buttons() {
    return {&_cabrilloButton, &_adifButton, &_runFileButton, &_practiceButton, &_replayButton, &_closeButton};
  }

  contest_run::ContestManager& _manager;
  settings::AppSettings& _settings;
  const dxcc::DxccManager& _dxcc;
  db::AppDatabase& _database;
  platform::SaveFileDialog& _saveDialog;
  platform::OwnFolders _ownFolders;
  // Where the installation's key that signs its run files is kept.
  std::filesystem::path _keyFolder;
  // The rows of the run the review is about: the manager keeps the finished run's until the next starts.
  std::vector<db::QsoTableData> _rows;
  NotificationHost& _notifications;
  std::optional<training::TrainingRunReview> _review;
  // The reviewed run's QSOs as the results list shows them.
  std::vector<training::CheckedQso> _checked;
  Gtk::Box _card{Gtk::ORIENTATION_VERTICAL};
  // The card's changing part, made afresh for each review.
  std::unique_ptr<Gtk::Box> _body;
  Gtk::Label* _unsavedLine = nullptr;
  // What "Practice these" drills: the focus of this run's mistakes; none when all was right.
  std::optional<training::DrillFocus> _drill;
  Gtk::Button _replayButton, _practiceButton, _cabrilloButton, _adifButton, _runFileButton, _closeButton;
  async::LifeToken _life;
  platform::KeyboardHook& _keyboard;
  ModalLayer _layer;
  // Whether the first moments after the review appeared are over.
  bool _acceptingKeys = false;
  // When the last key event reached the review (the monotonic clock, microseconds).
  std::int64_t _lastKeyUs = 0;
  sigc::connection _graceTimer;
  // Keys pressed during the first moments, or repeating, until their release: they never act.
  std::set<std::uint32_t> _staleKeys;
  async::Subscription _reviews, _keys, _rowUpdates;
};

}  // namespace voxtrel::ui
