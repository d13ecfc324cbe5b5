#pragma once

#include <gtkmm.h>

#include <vector>

#include "async/life_token.h"
#include "platform/save_file_dialog.h"
#include "settings/app_settings.h"
#include "training/training_run_review.h"
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {

// "Past sessions": the stored reviews, newest first. Choosing one arranges for the next run to replay it;
// "Export CSV" takes the whole history away as a spreadsheet.
class SessionHistoryDialog : public Gtk::Dialog {
 public:
  SessionHistoryDialog(Gtk::Window& parent, settings::AppSettings& settings, NotificationHost& notifications,
                       platform::SaveFileDialog& saveDialog);

 private:
  void on_response(int response) override;
  [[nodiscard]] async::Task<void> _exportCsv();

  settings::AppSettings& _settings;
  NotificationHost& _notifications;
  platform::SaveFileDialog& _saveDialog;
  async::LifeToken _life;
  std::vector<training::TrainingRunReview> _history;
  Gtk::ListBox _entries;
};

}  // namespace voxtrel::ui
