#pragma once

#include <gtkmm.h>

#include <vector>

#include "settings/app_settings.h"
#include "training/training_run_review.h"
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {

// "Past sessions": the stored reviews, newest first. Choosing one arranges for the next run to replay it.
class SessionHistoryDialog : public Gtk::Dialog {
 public:
  SessionHistoryDialog(Gtk::Window& parent, settings::AppSettings& settings, NotificationHost& notifications);

 private:
  void on_response(int response) override;

  settings::AppSettings& _settings;
  NotificationHost& _notifications;
  std::vector<training::TrainingRunReview> _history;
  Gtk::ListBox _entries;
};

}  // namespace voxtrel::ui
