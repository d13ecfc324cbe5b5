// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "platform/screen_notices.h"
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {

// A screen as work that outlives a button press sees it: shown while its widget is mapped, and showing
// its notices as toasts.
class ScreenNoticesAdapter final : public platform::ScreenNotices {
 public:
  ScreenNoticesAdapter(Gtk::Widget& screen, NotificationHost& notifications)
      : _screen(screen), _notifications(notifications) {}

  [[nodiscard]] bool isShown() const override { return _screen.get_mapped(); }
  void showNotice(const std::string& text, platform::NoticeKind kind, std::chrono::milliseconds duration) override {
    _notifications.showToast(kind == platform::NoticeKind::success ? ToastKind::success : ToastKind::warning, text,
                             std::nullopt, duration);
  }

 private:
  Gtk::Widget& _screen;
  NotificationHost& _notifications;
};

}  // namespace voxtrel::ui
