// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "app/engine.h"
#include "logging/diagnostics.h"
#include "platform/clipboard.h"
#include "ui/adapters/gtk_keyboard_hook.h"
#include "ui/notifications/notification_host.h"
#include "ui/operation/band_tuning.h"
#include "ui/operation/frequency_display.h"
#include "ui/operation/key_tips.h"
#include "ui/operation/qso_operation_area.h"
#include "ui/operation/run_button.h"
#include "ui/panels/band_map_panel.h"
#include "ui/panels/log_saving_banner.h"
#include "ui/panels/qso_rate_box.h"
#include "ui/panels/qso_record_table.h"
#include "ui/panels/run_kind_line.h"
#include "ui/panels/time_and_score_area.h"
#include "ui/review/training_review_overlay.h"
#include "ui/settings/settings_column.h"

namespace voxtrel::ui {

// The training console: the log of the run and the settings column in the upper band, and between them in
// a band run the radio's frequency over the band map; the operation area, the rate box above RUN/STOP,
// and the time strip with the score in the lower band; the review of a finished run above them all.
// Every panel reaches the engine's services through it.
class HomePage : public Gtk::Overlay {
 public:
  // The engine's preferences are open; `keyboard` is the window's, the engine's keyboard hook.
  HomePage(Engine& engine, GtkKeyboardHook& keyboard, NotificationHost& notifications,
           logging::Diagnostics& diagnostics, platform::Clipboard& clipboard, platform::SaveFileDialog& saveDialog);
  ~HomePage() override { _keyboard.setWindowKeys({}); }

  void showKeyTips();
  void hideKeyTips();
  // Puts the keyboard in the Call field, where a run is worked.
  void focusCall() { _operationArea.focusCall(); }
  // The page shows before the prefix table is loaded: once it is, what depends on it is shown again and a
  // run may start.
  void startUpFinished();

 private:
  void _followRun(bool running);
  // The band column is there while a band run goes and after it, until a run of another kind starts.
  void _showBandColumn();

  contest_run::ContestManager& _contestManager;
  GtkKeyboardHook& _keyboard;

  Gtk::Box _page{Gtk::ORIENTATION_VERTICAL, 12};
  LogSavingBanner _logSaving;
  Gtk::Box _upperBand{Gtk::ORIENTATION_HORIZONTAL, 18};
  QsoRecordTable _qsoTable;
  Gtk::Box _bandColumn{Gtk::ORIENTATION_VERTICAL, 12};
  FrequencyDisplay _frequency;
  BandMapPanel _bandMap;
  BandTuning _tuning;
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
  async::Subscription _escape, _running, _tuned;
};

}  // namespace voxtrel::ui
