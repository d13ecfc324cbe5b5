// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <chrono>
#include <optional>
#include <string>

namespace voxtrel::ui {

enum class ToastKind { success, warning, error };

// Transient notices drawn above every page: toasts in the top right corner, stacked when several are
// open, each closing by itself after its time; and the one-line snack bar along the bottom edge. Screen
// readers hear each one as it appears.
class NotificationHost : public Gtk::Overlay {
 public:
  NotificationHost();

  void showToast(ToastKind kind, const std::string& title, const std::optional<std::string>& description,
                 std::chrono::milliseconds duration);
  void showSnackBar(const std::string& text, std::chrono::milliseconds duration = std::chrono::seconds(4));
  // A page that covers every other one but not the notices, which must stay visible above it.
  void addCoveringPage(Gtk::Widget& page);

 private:
  void _closeToast(Gtk::Widget* toast);
  bool _hideSnackBar();

  Gtk::Box _toasts{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Revealer _snackBar;
  Gtk::Label _snackBarText;
  sigc::connection _snackBarTimeout;
};

}  // namespace voxtrel::ui
