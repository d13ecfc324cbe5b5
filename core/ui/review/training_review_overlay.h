#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>

#include "contest_run/new/contest_manager.h"
#include "platform/subscription.h"
#include "settings/app_settings.h"
#include "training/training_run_review.h"
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {

// The end-of-run review: a dimmed layer over the whole page that takes every click, with a card of the
// run's figures, "Replay this session" and "Close". Hidden, it takes neither space nor input. A review
// that arrives while one is shown replaces it.
class TrainingReviewOverlay : public Gtk::EventBox {
 public:
  TrainingReviewOverlay(contest_run::ContestManager& manager, settings::AppSettings& settings,
                        NotificationHost& notifications);

 private:
  void _show(const training::TrainingRunReview& review);
  void _close();
  void _replay();

  settings::AppSettings& _settings;
  NotificationHost& _notifications;
  std::optional<training::TrainingRunReview> _review;
  Gtk::Box _card{Gtk::ORIENTATION_VERTICAL};
  // The card's changing part, made afresh for each review.
  std::unique_ptr<Gtk::Box> _body;
  Gtk::Button _replayButton, _closeButton;
  platform::Subscription _reviews;
};

}  // namespace voxtrel::ui
