// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>

#include "crash/crash_report.h"
#include "logging/diagnostics.h"
#include "ui/widgets/modal_layer.h"
#include "ui/notifications/notification_host.h"
#include "ui/adapters/screen_notices_adapter.h"

namespace voxtrel::ui {

// The page an unhandled error brings up, over the whole window: what happened, and the ways to hand it
// over ("Send report" only when a tracker is configured). "Send report" and "Close" end the page. While it
// is up it holds the keyboard: nothing beneath it (`covered`) can be typed into or reached with Tab.
class CrashReportPage : public Gtk::EventBox {
 public:
  CrashReportPage(const crash::CrashReport& report, bool canSend, logging::Diagnostics& diagnostics,
                  NotificationHost& notifications, Gtk::Widget& covered, std::function<void()> focusHome,
                  std::function<void()> send, std::function<void()> close);

  // Once the page is in the window: it takes the keyboard.
  void takeKeyboard() { _layer.open(); }

 private:
  logging::Diagnostics& _diagnostics;
  std::shared_ptr<ScreenNoticesAdapter> _notices;
  Gtk::ScrolledWindow _scroller;
  Gtk::Box _column{Gtk::ORIENTATION_VERTICAL, 16};
  Gtk::Image _icon;
  Gtk::Label _heading{"Voxtrel hit an unexpected error"};
  Gtk::Label _explanation{
      "The current run may have been interrupted. Export the logs or copy the diagnostic summary so the problem "
      "can be investigated."};
  Gtk::Label _error;
  Gtk::Box _buttons{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Button _send, _export, _copy, _close;
  ModalLayer _layer;
};

}  // namespace voxtrel::ui
