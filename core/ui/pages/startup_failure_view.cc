// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pages/startup_failure_view.h"

namespace voxtrel::ui {

// Builds a centred column of icon, heading, reason and two buttons, and ties each button to a task
// of the shared diagnostics. Both tasks get the same notices adapter, which was made over this
// view and the notification host. The view keeps no state that changes after construction: the
// reason is set once, as the label's text and as its accessible name.
StartupFailureView::StartupFailureView(const std::string& reason, logging::Diagnostics& diagnostics,
                                       NotificationHost& notifications)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      _diagnostics(diagnostics),
      _notices(std::make_shared<ScreenNoticesAdapter>(*this, notifications)),
      _message(reason) {
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  _icon.set_from_icon_name("dialog-error", Gtk::ICON_SIZE_DIALOG);
  _icon.set_pixel_size(64);
  _heading.get_style_context()->add_class("title-large");
  _message.set_selectable(true);
  _message.set_line_wrap(true);
  // A wrapping label still asks for a natural width; 70 characters caps it, so a long reason
  // breaks into lines instead of widening the column.
  _message.set_max_width_chars(70);
  _message.set_justify(Gtk::JUSTIFY_CENTER);
  _message.get_style_context()->add_class("body-small");
  _copy.get_style_context()->add_class("secondary");
  _export.get_style_context()->add_class("suggested-action");
  _copy.get_accessible()->set_name("Copy diagnostics");
  _export.get_accessible()->set_name("Export logs");
  _message.get_accessible()->set_name(reason);

  // The task is detached: nothing here waits for it, cancels it or reads its result.
  _copy.signal_clicked().connect([this] { _diagnostics.copyDiagnosticSummary(_notices).detach(); });
  _export.signal_clicked().connect([this] { _diagnostics.exportDiagnosticArchive(_notices).detach(); });

  _buttons.set_halign(Gtk::ALIGN_CENTER);
  _buttons.pack_start(_copy, Gtk::PACK_SHRINK);
  _buttons.pack_start(_export, Gtk::PACK_SHRINK);
  pack_start(_icon, Gtk::PACK_SHRINK);
  pack_start(_heading, Gtk::PACK_SHRINK);
  pack_start(_message, Gtk::PACK_SHRINK);
  pack_start(_buttons, Gtk::PACK_SHRINK);
  show_all();
}

}  // namespace voxtrel::ui
