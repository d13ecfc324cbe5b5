// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/life_token.h"
#include "async/task.h"
#include "audio/audio_player.h"
#include "audio/operator_recordings.h"
#include "audio/sdl_audio_capture.h"
#include "settings/app_settings.h"
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {

// "My voice": the operator's voice keyer. One row for each message he sends (CQ with his call, exchange,
// TU, my call, B4, AGN, NIL, NR?, CALL?) and each of the 36 spelling words, with "Record" (held down, or
// pressed once to start and once to stop; a message's function key held down records it too), "Play" and
// "Clear", and a level meter while he speaks. A
// recording is trimmed, levelled and stored at once; a message he has not recorded is spoken in the
// generated voice. Without a microphone a notice says so and nothing changes.
class MyVoiceDialog : public Gtk::Dialog {
 public:
  MyVoiceDialog(Gtk::Window& parent, audio::OperatorRecordings& recordings, audio::AudioPlayer& player,
                const settings::AppSettings& settings, NotificationHost& notifications);
  ~MyVoiceDialog() override;

 private:
  struct Row {
    std::string id;
    std::string label;
    Gtk::ToggleButton record;
    Gtk::Button play, clear;
    Gtk::Label state;
  };

  void _addRow(std::string id, std::string label, Gtk::Grid& grid, int line);
  // Reads every recording off the loop (a file may be large, or slow to come), then shows each row's state.
  [[nodiscard]] async::Task<void> _readRecordings();
  void _showState(Row& row);
  void _startRecording(Row& row);
  void _stopRecording(Row& row);
  void _play(const Row& row);
  // The row of the message whose function key this is ("F1" for CQ as bound); none for other keys.
  [[nodiscard]] Row* _rowOfKey(guint keyval);
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_key_release_event(GdkEventKey* event) override;

  audio::OperatorRecordings& _recordings;
  audio::AudioPlayer& _player;
  const settings::AppSettings& _settings;
  NotificationHost& _notifications;
  audio::SdlAudioCapture _capture;
  std::vector<std::unique_ptr<Row>> _rows;
  Row* _recording = nullptr;
  // When the press that started the recording began: held long enough, its release stops it.
  std::optional<std::uint32_t> _pressedAt;
  Gtk::LevelBar _level;
  sigc::connection _meter;
  // Until the recordings have been read, the rows say so and their buttons wait.
  bool _read = false;
  async::LifeToken _life;
};

}  // namespace voxtrel::ui
