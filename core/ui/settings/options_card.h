// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <functional>

#include "async/subscription.h"
#include "settings/app_settings.h"
#include "ui/notifications/notification_host.h"
#include "ui/settings/setting_card.h"

namespace voxtrel::ui {

// The dialogs the Options card opens.
struct OptionsDialogs {
  std::function<void()> keyBindings;
  std::function<void()> practiceSeed;
  std::function<void()> sessionHistory;
  // The week's challenge as the next run, and the results of shared run files.
  std::function<void()> challenge;
  std::function<void()> results;
  std::function<void()> myVoice;
  // Choosing the operator's MASTER.SCP, and his call history for the contest set now.
  std::function<void()> checkList;
  std::function<void()> callHistory;
};

// "Options": how the next run plays (mode, duration, difficulty, phonic type, the callers' volume, on-air sound), and
// the buttons to the function-key, practice-seed and past-session dialogs. Follows what is stored,
// whoever wrote it (a replay writes the mode and the difficulty).
class OptionsCard : public SettingCard {
 public:
  OptionsCard(settings::AppSettings& settings, NotificationHost& notifications, OptionsDialogs dialogs);

  void setLocked(bool locked);
  // Out of the keyboard's way during a run; the history button still takes clicks.
  void setFocusable(bool focusable) { _history.set_can_focus(focusable); }

 private:
  void _showStored(std::string_view key);
  void _onDurationChanged();
  void _showVolume();

  settings::AppSettings& _settings;
  NotificationHost& _notifications;
  Gtk::ComboBoxText _mode, _difficulty, _phonic;
  Gtk::Entry _duration;
  Glib::RefPtr<Gtk::Adjustment> _volumeRange;
  Gtk::Scale _volume;
  Gtk::Switch _onAir;
  Gtk::Switch _worldVoices;
  Gtk::Switch _lifelike;
  Gtk::Switch _wholeBand;
  Gtk::Switch _assisted;
  Gtk::Button _keys, _seed, _history, _challenge, _results, _myVoice, _checkList, _callHistory;
  bool _showing = false;
  async::Subscription _stored;
};

}  // namespace voxtrel::ui
