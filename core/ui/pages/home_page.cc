// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pages/home_page.h"

#include "ui/widgets/destroy_later.h"

namespace voxtrel::ui {
namespace {

constexpr int kSideColumnWidth = 370;
// Room for "14.205.50" in the display's large figures, and a frequency with a long call on the map.
constexpr int kBandColumnWidth = 210;
constexpr int kRateColumnWidth = 240;
constexpr int kLowerBandHeight = 200;

void name(Gtk::Widget& panel, const char* styleClass) { panel.get_style_context()->add_class(styleClass); }

}  // namespace

HomePage::HomePage(Engine& engine, GtkKeyboardHook& keyboard, NotificationHost& notifications,
                   logging::Diagnostics& diagnostics, platform::Clipboard& clipboard,
                   platform::SaveFileDialog& saveDialog)
    : _contestManager(engine.contestManager()),
      _keyboard(keyboard),
      _logSaving(engine.database(), notifications),
      _qsoTable(_contestManager),
      _frequency(_contestManager),
      _bandMap(_contestManager),
      _tuning(_contestManager, engine.settings()),
      _settingsColumn(
          engine.settings(), engine.dxcc(), engine.database(), diagnostics, clipboard, notifications, _contestManager,
          saveDialog, [this] { focusCall(); },
          [this](const training::TrainingRunReview& review) { _review.showStored(review).detach(); },
          engine.operatorRecordings(), engine.player(), [&engine] { return engine.ownFolders(); },
          [&engine](std::filesystem::path chosen, std::string contestId) {
            return engine.installContestCallFile(std::move(chosen), std::move(contestId));
          },
          engine.runVerifier(), [&engine]() -> contest_run::ImportedResults& { return engine.importedResults(); }),
      _operationArea(engine.inputHandler(), _contestManager, engine.settings(), [this] { showKeyTips(); }),
      _rateBox(_contestManager),
      _runButton(_contestManager, engine.settings(), engine.dxcc(), engine.database(), notifications,
                 [this](const app::SettingProblem& problem) { _settingsColumn.focusSetting(problem); }),
      _runKind(_contestManager, engine.settings()),
      _scoreColumn(_contestManager),
      _review(
          _contestManager, engine.settings(), engine.dxcc(), engine.database(), saveDialog, notifications,
          engine.keyboard(), _page, [this] { focusCall(); }, [&engine] { return engine.ownFolders(); },
          engine.directories().applicationSupport()),
      _settings(engine.settings()) {
  // Until the prefix table and the callers are loaded, a run cannot start.
  _runButton.set_sensitive(false);
  _page.set_margin_start(16);
  _page.set_margin_top(16);
  _page.set_margin_end(16);
  _page.set_margin_bottom(12);

  _settingsColumn.set_size_request(kSideColumnWidth, -1);
  // Its wide controls must not make the column take the log's room.
  _settingsColumn.set_hexpand(false);
  _bandColumn.set_size_request(kBandColumnWidth, -1);
  _bandColumn.set_hexpand(false);
  _bandColumn.pack_start(_frequency, Gtk::PACK_SHRINK);
  _bandColumn.pack_start(_bandMap, Gtk::PACK_EXPAND_WIDGET);
  // Shown only for a band run: the page showing all it holds must not bring it up.
  _bandColumn.set_no_show_all(true);
  _frequency.show_all();
  _bandMap.show_all();
  _upperBand.pack_start(_qsoTable, Gtk::PACK_EXPAND_WIDGET);
  _upperBand.pack_start(_bandColumn, Gtk::PACK_SHRINK);
  _upperBand.pack_start(_settingsColumn, Gtk::PACK_SHRINK);

  name(_operationArea, "operation-area");
  name(_rateColumn, "rate-column");
  _rateColumn.set_size_request(kRateColumnWidth, -1);
  // Their own fixed widths: the fields take whatever the band has left, and the score column ends
  // flush with the settings column above it.
  _rateColumn.set_hexpand(false);
  _scoreColumn.set_hexpand(false);
  _rateColumn.pack_start(_rateBox, Gtk::PACK_SHRINK);
  _rateColumn.pack_start(_runButton, Gtk::PACK_SHRINK);
  // Under the score, where the column has room: what kind of run the score is of.
  _scoreColumn.pack_start(_runKind, Gtk::PACK_SHRINK);
  _scoreColumn.set_size_request(kSideColumnWidth, -1);
  _lowerBand.set_size_request(-1, kLowerBandHeight);
  _lowerBand.pack_start(_operationArea, Gtk::PACK_EXPAND_WIDGET);
  _lowerBand.pack_start(_rateColumn, Gtk::PACK_SHRINK);
  _lowerBand.pack_start(_scoreColumn, Gtk::PACK_SHRINK);

  // Above the log, where the operator looks, while what he logs cannot be saved.
  _page.pack_start(_logSaving, Gtk::PACK_SHRINK);
  _page.pack_start(_upperBand, Gtk::PACK_EXPAND_WIDGET);
  _page.pack_start(_lowerBand, Gtk::PACK_SHRINK);
  add(_page);
  show_all();
  _review.get_style_context()->add_class("review-scrim");
  add_overlay(_review);

  // Reading order: the fields, then RUN/STOP; the function-key pad never takes the focus.
  _lowerBand.set_focus_chain({&_operationArea, &_rateColumn});
  _upperBand.set_focus_chain({&_settingsColumn});
  _rateColumn.set_focus_chain({&_runButton});
  // The log is read, not operated: the keyboard goes from the fields to RUN/STOP, then through the
  // settings and around; during a run the settings are locked and the cycle is the fields and STOP.
  _running = _contestManager.isContestRunningStream().listen([this](bool running) {
    _followRun(running);
    _showBandColumn();
  });
  _followRun(_contestManager.isContestRunning());
  _tuned = _contestManager.vfoStream().listen([this](std::int64_t) { _showBandColumn(); });
  _showBandColumn();
  // In a band run the tuning keys are the window's: Up and Down tune instead of moving between the fields.
  _keyboard.setWindowKeys([this](const platform::KeyEvent& key) { return _tuning.take(key); });

  // Escape closes the keyboard reference and, between runs, silences a caller played again from the log,
  // unless a layer above (the review, the crash page) has the keyboard: that layer answers Escape itself.
  // Listening from the start puts this before the review's.
  _escape = engine.keyboard().listen([this](const platform::KeyEvent& key) {
    if (key.key != platform::LogicalKey::escape || key.action != platform::KeyAction::down) return;
    if (_review.isShown() || !is_sensitive()) return;
    if (_keyTips) hideKeyTips();
    if (!_contestManager.isContestRunning() && !_contestManager.isContestStarting()) _contestManager.stopHearingAgain();
  });
}

void HomePage::_followRun(bool running) {
  if (running) {
    _page.set_focus_chain({&_lowerBand});
  } else {
    _page.set_focus_chain({&_lowerBand, &_upperBand});
  }
}

void HomePage::_showBandColumn() {
  if (_contestManager.vfoHz()) {
    _bandColumn.show();
  } else {
    _bandColumn.hide();
  }
}

void HomePage::showKeyTips() {
  if (_keyTips) return;
  _keyTips = std::make_unique<KeyTips>(_settings, [this] { hideKeyTips(); });
  add_overlay(*_keyTips);
  // The review always lies above the reference, whichever came first.
  reorder_overlay(*_keyTips, 0);
}

void HomePage::hideKeyTips() {
  if (!_keyTips) return;
  Gtk::Container::remove(*_keyTips);
  destroyLater(std::move(_keyTips));
}

void HomePage::startUpFinished() {
  _settingsColumn.showStationAgain();
  _runButton.set_sensitive(true);
}

}  // namespace voxtrel::ui
