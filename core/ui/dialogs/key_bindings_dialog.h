// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <array>

#include "contest_run/operator/key_bindings.h"
#include "contest_run/operator/tuning_keys.h"
#include "settings/app_settings.h"
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {

// "Function keys": one drop-down per operator command, F1 to F12, and below them one per tuning key (the
// dial, the jumps along the band map, the mark). Nothing is stored until Save, and Save refuses two
// commands on one key.
class KeyBindingsDialog : public Gtk::Dialog {
 public:
  KeyBindingsDialog(Gtk::Window& parent, settings::AppSettings& settings, NotificationHost& notifications);

 private:
  void on_response(int response) override;

  settings::AppSettings& _settings;
  NotificationHost& _notifications;
  contest_run::KeyBindings _bindings;
  std::array<Gtk::ComboBoxText, contest_run::kOperationActions.size()> _keys;
  contest_run::TuningKeyBindings _tuningBindings;
  std::array<Gtk::ComboBoxText, contest_run::kTuningActions.size()> _tuningKeys;
};

}  // namespace voxtrel::ui
