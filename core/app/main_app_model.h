// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/engine.h"
#include "audio/sdl_audio_engine.h"
#include "logging/boot_trace.h"
#include "async/task.h"

namespace voxtrel {

// Where start-up stands: loading; shown, once the settings are read and the window can show its page (with
// the notices about them); then ready, once the history, the prefix table and the callers are loaded too
// (with the warnings to show once), or failed (with the reason).
struct StartupState {
  enum class Kind { loading, shown, ready, failed };
  Kind kind = Kind::loading;
  // Ready: the start-up warnings joined by line feeds, absent when there are none.
  std::optional<std::string> warning;
  // Shown: what says that stored settings were unreadable and read as their defaults, absent when none was.
  std::optional<std::string> settingsNotice;
  // Shown: what says which of the operator's contest files were refused and why, absent when none was.
  std::optional<std::string> contestNotice;
  // Ready: which of the operator's own recordings are not used and why, absent when all are (or none).
  std::optional<std::string> recordingsNotice;
  // Ready: which of the operator's MASTER.SCP and call history files were refused and why, absent when none.
  std::optional<std::string> callFilesNotice;
  // Failed: the text of the error that stopped start-up.
  std::string error;
};

// Runs the window's boot sequence over the engine, one traced step each, and publishes where start-up
// stands. The sound card starts beside the other steps.
class MainAppModel {
 public:
  using Listener = std::function<void(const StartupState&)>;

  MainAppModel(Engine& engine, audio::SdlAudioEngine& audio, logging::BootTrace& trace, Listener onChange)
      : _engine(engine), _audio(audio), _trace(trace), _onChange(std::move(onChange)) {}

  [[nodiscard]] async::Task<void> load();
  [[nodiscard]] const StartupState& state() const { return _state; }

 private:
  void _publish(StartupState state);

  Engine& _engine;
  audio::SdlAudioEngine& _audio;
  logging::BootTrace& _trace;
  Listener _onChange;
  StartupState _state;
};

}  // namespace voxtrel
