// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <vector>

#include "async/life_token.h"
#include "contest_run/verify/run_verification.h"
#include "db/app_database.h"
#include "dxcc/dxcc_manager.h"
#include "platform/export_target.h"
#include "platform/save_file_dialog.h"
#include "settings/app_settings.h"
#include "training/training_run_review.h"
#include "ui/notifications/notification_host.h"
#include "ui/widgets/progress_chart.h"

namespace voxtrel::ui {

// "Past sessions": the stored reviews, newest first, under a chart of rate and accuracy over the last 30
// and the characters miscopied over them (how many, which most, and the region and difficulty they were
// missed at most). Choosing one arranges for the next run to replay it;
// its "Review" button opens its review (its QSOs to hear again, its log and run file to export), its
// "Verify" plays it again from its inputs and says whether it came out the same; "Practice these" makes
// the next run a drill of what was miscopied; "Export CSV" takes the whole history away as a spreadsheet.
class SessionHistoryDialog : public Gtk::Dialog {
 public:
  using OpenReview = std::function<void(const training::TrainingRunReview& review)>;

  SessionHistoryDialog(Gtk::Window& parent, settings::AppSettings& settings, db::AppDatabase& database,
                       const dxcc::DxccManager& dxcc, NotificationHost& notifications,
                       platform::SaveFileDialog& saveDialog, OpenReview openReview, platform::OwnFolders ownFolders,
                       contest_run::RunVerifier verifier);

 private:
  void on_response(int response) override;
  [[nodiscard]] async::Task<void> _exportCsv();
  // Plays the run again from its inputs with the simulator and says on its line what came of it.
  [[nodiscard]] async::Task<void> _verify(training::TrainingRunReview review, Gtk::Button& button, Gtk::Label& result);
  // Once the row holding `text` has the height its new text gives it, scrolls the list just enough to show
  // the row whole: a row at the foot of the list would otherwise grow out of sight.
  void _showRowWhole(Gtk::Widget& text);
  // Reads the runs' QSOs and shows what was miscopied over them.
  [[nodiscard]] async::Task<void> _showMistakes();

  settings::AppSettings& _settings;
  db::AppDatabase& _database;
  const dxcc::DxccManager& _dxcc;
  NotificationHost& _notifications;
  platform::SaveFileDialog& _saveDialog;
  OpenReview _openReview;
  platform::OwnFolders _ownFolders;
  contest_run::RunVerifier _verifier;
  async::LifeToken _life;
  std::vector<training::TrainingRunReview> _history;
  Gtk::ScrolledWindow _list;
  Gtk::ListBox _entries;
  Gtk::Label _progressTitle{"Progress"};
  ProgressChart _progress;
  Gtk::Label _miscopiedTotal, _mostMiscopied, _hardest;
  // What "Practice these" drills: the focus of the sessions' mistakes, once read.
  std::optional<training::DrillFocus> _drill;
  Gtk::Button* _practice = nullptr;
};

}  // namespace voxtrel::ui
