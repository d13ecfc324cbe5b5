// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "app/engine.h"
#include "logging/diagnostics.h"
#include "platform/clipboard.h"
#include "ui/notifications/notification_host.h"
#include "ui/operation/key_tips.h"
#include "ui/operation/qso_operation_area.h"
#include "ui/operation/run_button.h"
#include "ui/panels/log_saving_banner.h"
#include "ui/panels/qso_rate_box.h"
#include "ui/panels/qso_record_table.h"
#include "ui/panels/run_kind_line.h"
#include "ui/panels/time_and_score_area.h"
#include "ui/review/training_review_overlay.h"
#include "ui/settings/settings_column.h"

namespace voxtrel::ui {

// The training console: the log of the run and the settings column in the upper band; the operation
// area, the rate box above RUN/STOP, and the time strip with the score in the lower band; the review of
// a finished run above them all. Every panel reaches the engine's services through it.
class HomePage : public Gtk::Overlay {
 public:
  // The engine's preferences are open.
  HomePage(Engine& engine, NotificationHost& notifications, logging::Diagnostics& diagnostics,
           platform::Clipboard& clipboard, platform::SaveFileDialog& saveDialog);

  void showKeyTips();
  void hideKeyTips();
  // Puts the keyboard in the Call field, where a run is worked.
  void focusCall() { _operationArea.focusCall(); }
  // The page shows before the prefix table is loaded: once it is, what depends on it is shown again and a
  // run may start.
  void startUpFinished();

 private:
  void _followRun(bool running);

  contest_run::ContestManager& _contestManager;

  Gtk::Box _page{Gtk::ORIENTATION_VERTICAL, 12};
  LogSavingBanner _logSaving;
  Gtk::Box _upperBand{Gtk::ORIENTATION_HORIZONTAL, 18};
  QsoRecordTable _qsoTable;
  SettingsColumn _settingsColumn;
  Gtk::Box _lowerBand{Gtk::ORIENTATION_HORIZONTAL, 18};
  QsoOperationArea _operationArea;
  Gtk::Box _rateColumn{Gtk::ORIENTATION_VERTICAL, 24};
  QsoRateBox _rateBox;
  RunButton _runButton;
  RunKindLine _runKind;
  TimeAndScoreArea _scoreColumn;
  TrainingReviewOverlay _review;
  std::unique_ptr<KeyTips> _keyTips;
  const settings::AppSettings& _settings;
  async::Subscription _escape, _running;
};

}  // namespace voxtrel::ui
