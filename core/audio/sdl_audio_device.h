// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>

#include "audio/mixer/mixer.h"
#include "audio/mixer_output.h"

namespace voxtrel::audio {

// The sound card could not be opened (no device, no server, no driver).
class AudioDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The output device through SDL: opened at 24,000 Hz mono 16-bit with a small buffer, SDL converting to
// whatever the hardware wants; its callback pulls samples from the mixer on SDL's audio thread.
// SDL_AUDIODRIVER chooses the back-end: "disk" writes the mixed output to a file, "dummy" needs no card.
class SdlAudioDevice final : public MixerOutput {
 public:
  // 10.7 ms: a key is heard within about a buffer of its press.
  static constexpr int kBufferFrames = 256;

  explicit SdlAudioDevice(Mixer& mixer) : _mixer(mixer) {}
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  ~SdlAudioDevice() override { close(); }

  void open() override;
  // Stops the callback and releases the device; after it returns `mix` is never called again.
  void close() noexcept override;
  // Closes the device (the disk driver excepted: its file is the whole of what was heard, silences too)
  // and opens it again.
  void rest() noexcept override;
  std::optional<ThreadPriority> wake() override;
  [[nodiscard]] bool isOpen() const { return _device != 0; }

 private:
  static void _callback(void* self, unsigned char* stream, int length) noexcept;

  Mixer& _mixer;
  unsigned int _device = 0;
  std::string _driver;
  bool _resting = false;
  // The kernel id of the thread that calls back, told once by its first call.
  std::mutex _threadMutex;
  std::condition_variable _threadKnown;
  pid_t _callbackThread = 0;
  bool _callbackThreadTold = false;
};

}  // namespace voxtrel::audio
