// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

#include "logging/diagnostics.h"
#include "ui/notifications/notification_host.h"
#include "ui/adapters/screen_notices_adapter.h"

namespace voxtrel::ui {

// What the window shows when start-up failed: the reason, and the two ways to hand the logs over.
class StartupFailureView : public Gtk::Box {
 public:
  StartupFailureView(const std::string& reason, logging::Diagnostics& diagnostics, NotificationHost& notifications);

 private:
  logging::Diagnostics& _diagnostics;
  std::shared_ptr<ScreenNoticesAdapter> _notices;
  Gtk::Image _icon;
  Gtk::Label _heading{"Voxtrel failed to start"};
  Gtk::Label _message;
  Gtk::Box _buttons{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Button _copy{"Copy diagnostics"};
  Gtk::Button _export{"Export logs"};
};

}  // namespace voxtrel::ui
