// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {
namespace {

// Draws transient notices on an overlay above the pages. Each toast is a new box with its own
// timeout, which hands the box back to be removed from the shared column. The snack bar is a
// single revealer that is reused: a new text replaces the old one and restarts its one timeout.
// Covering pages are slipped in beneath both.
const char* iconOf(ToastKind kind) {
  switch (kind) {
    case ToastKind::success:
      return "emblem-ok-symbolic";
    case ToastKind::warning:
      return "dialog-warning-symbolic";
    case ToastKind::error:
      return "dialog-error-symbolic";
  }
  // Reached only by a value outside the three enumerators; leaving out a default label lets the
  // compiler warn when a new kind is not handled above.
  return "dialog-information-symbolic";
}

const char* styleOf(ToastKind kind) {
  switch (kind) {
    case ToastKind::success:
      return "toast-success";
    case ToastKind::warning:
      return "toast-warning";
    case ToastKind::error:
      return "toast-error";
  }
  return "toast";
}

// A notice announces itself: an alert role named by its text.
void announce(Gtk::Widget& widget, const std::string& name, const std::string& description) {
  const auto accessible = widget.get_accessible();
  accessible->set_role(Atk::ROLE_ALERT);
  accessible->set_name(name);
  if (!description.empty()) accessible->set_description(description);
}

}  // namespace

NotificationHost::NotificationHost() {
  _toasts.set_halign(Gtk::ALIGN_END);
  _toasts.set_valign(Gtk::ALIGN_START);
  _toasts.set_margin_top(16);
  _toasts.set_margin_end(16);
  _toasts.set_no_show_all(false);
  add_overlay(_toasts);
  // Pointer events over the column go on to the page beneath, so it stays usable there.
  set_overlay_pass_through(_toasts, true);

  _snackBarText.set_ellipsize(Pango::ELLIPSIZE_END);
  _snackBarText.get_style_context()->add_class("snack-bar");
  _snackBar.add(_snackBarText);
  _snackBar.set_halign(Gtk::ALIGN_CENTER);
  _snackBar.set_valign(Gtk::ALIGN_END);
  _snackBar.set_margin_bottom(16);
  _snackBar.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
  add_overlay(_snackBar);
  set_overlay_pass_through(_snackBar, true);
}

// The timeout holds a bare pointer to the toast, so nothing else may remove it earlier. Toasts run
// on separate timers and may close in another order than they opened.
void NotificationHost::showToast(ToastKind kind, const std::string& title,
                                 const std::optional<std::string>& description, std::chrono::milliseconds duration) {
  auto* toast = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  toast->get_style_context()->add_class("toast");
  toast->get_style_context()->add_class(styleOf(kind));
  toast->set_size_request(320, -1);
  auto* icon = Gtk::manage(new Gtk::Image());
  icon->set_from_icon_name(iconOf(kind), Gtk::ICON_SIZE_LARGE_TOOLBAR);
  icon->set_valign(Gtk::ALIGN_START);
  toast->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* texts = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto* heading = Gtk::manage(new Gtk::Label(title));
  heading->set_xalign(0);
  heading->set_line_wrap(true);
  heading->get_style_context()->add_class("toast-title");
  texts->pack_start(*heading, Gtk::PACK_SHRINK);
  // An absent description adds no second label.
  if (description) {
    auto* body = Gtk::manage(new Gtk::Label(*description));
    body->set_xalign(0);
    body->set_line_wrap(true);
    body->set_max_width_chars(48);
    texts->pack_start(*body, Gtk::PACK_SHRINK);
  }
  toast->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  announce(*toast, title, description.value_or(""));
  _toasts.pack_start(*toast, Gtk::PACK_SHRINK);
  toast->show_all();
  // Bound to the host, so the timeout goes with it.
  Glib::signal_timeout().connect_once(sigc::bind(sigc::mem_fun(*this, &NotificationHost::_closeToast), toast),
                                      static_cast<unsigned int>(duration.count()));
}

void NotificationHost::showSnackBar(const std::string& text, std::chrono::milliseconds duration) {
  _snackBarText.set_text(text);
  announce(_snackBar, text, "");
  _snackBar.show_all();
  _snackBar.set_reveal_child(true);
  // Without this the earlier notice's timer would hide the new one too soon: with 4 s each, a text
  // shown at 0 s and another at 3 s, the bar would close at 4 s instead of 7 s.
  _snackBarTimeout.disconnect();
  _snackBarTimeout = Glib::signal_timeout().connect(sigc::mem_fun(*this, &NotificationHost::_hideSnackBar),
                                                    static_cast<unsigned int>(duration.count()));
}

void NotificationHost::_closeToast(Gtk::Widget* toast) {
  // A managed child is destroyed as its container lets it go.
  _toasts.remove(*toast);
}

bool NotificationHost::_hideSnackBar() {
  _snackBar.set_reveal_child(false);
  // False ends the timeout; true would call this again after each interval.
  return false;
}

void NotificationHost::addCoveringPage(Gtk::Widget& page) {
  add_overlay(page);
  // Index 0 is the lowest overlay, under the toasts and the snack bar. A second covering page also
  // goes to 0 and so lies beneath the first.
  reorder_overlay(page, 0);
  page.show_all();
}

}  // namespace voxtrel::ui
