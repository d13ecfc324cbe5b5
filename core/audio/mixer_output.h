// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "audio/audio_thread_priority.h"

namespace voxtrel::audio {

// Where the mixer's sound goes: it pulls the mixed samples at its own pace once open.
class MixerOutput {
 public:
  virtual ~MixerOutput() = default;
  // Raises when the output cannot be had.
  virtual void open() = 0;
  // After it returns, the mixer is not pulled again.
  virtual void close() noexcept = 0;
  // While no sound is due the output may let the device go, so that an idle program is not woken for
  // silence; `wake` takes it back before the next sound, raising as `open` does, and says what the thread
  // feeding it was granted when it had to open it again.
  virtual void rest() noexcept {}
  virtual std::optional<ThreadPriority> wake() { return std::nullopt; }
};

}  // namespace voxtrel::audio
