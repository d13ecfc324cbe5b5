// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/diagnostics_card.h"

#include "ui/widgets/icon_button.h"
#include "ui/widgets/switch_row.h"

namespace voxtrel::ui {

// Joins a logging switch and two buttons to the settings and the diagnostics service. The switch
// is read from the settings once, here, and from then on writes to them. The buttons start
// detached tasks, so a click doesn't wait for the work, and both tasks report through the one
// notices adapter.
DiagnosticsCard::DiagnosticsCard(settings::AppSettings& settings, logging::Diagnostics& diagnostics,
                                 NotificationHost& notifications)
    : SettingCard("Diagnostics"),
      _settings(settings),
      _diagnostics(diagnostics),
      _notices(std::make_shared<ScreenNoticesAdapter>(*this, notifications)) {
  // Set before the handler below is connected, so that showing the stored value doesn't write it
  // back.
  _verbose.set_active(_settings.verboseLogging());
  content().pack_start(switchRow("Verbose logging", "Record debug details for troubleshooting", _verbose),
                       Gtk::PACK_SHRINK);
  _verbose.property_active().signal_changed().connect([this] { _settings.setVerboseLogging(_verbose.get_active()); });

  labelWithIcon(_copy, "edit-copy-symbolic", "Copy diagnostics");
  labelWithIcon(_export, "package-x-generic-symbolic", "Export logs");
  auto* buttons = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  buttons->set_homogeneous(true);
  buttons->pack_start(_copy);
  buttons->pack_start(_export);
  content().pack_start(*buttons, Gtk::PACK_SHRINK);
  // The actions that the start-up failure screen offers too, with their notices (a failed export warns).
  _copy.signal_clicked().connect([this] { _diagnostics.copyDiagnosticSummary(_notices).detach(); });
  _export.signal_clicked().connect([this] { _diagnostics.exportDiagnosticArchive(_notices).detach(); });
}

void DiagnosticsCard::setFocusable(bool focusable) {
  // The list's type is spelled out because pointers to a switch and to buttons have no common type
  // to deduce.
  for (Gtk::Widget* control : std::initializer_list<Gtk::Widget*>{&_verbose, &_copy, &_export}) {
    control->set_can_focus(focusable);
  }
}

}  // namespace voxtrel::ui
