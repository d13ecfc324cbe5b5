// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "audio/pcm.h"

namespace voxtrel::audio {

// The default capture device (the microphone) through SDL, at 24,000 Hz mono 16-bit like everything else
// here; SDL converts from whatever the hardware gives. SDL_AUDIODRIVER "disk" reads it from the file
// SDL_DISKAUDIOFILEIN instead. Samples arrive on SDL's audio thread and are kept until `stop`.
class SdlAudioCapture {
 public:
  SdlAudioCapture() = default;
  SdlAudioCapture(const SdlAudioCapture&) = delete;
  SdlAudioCapture& operator=(const SdlAudioCapture&) = delete;
  ~SdlAudioCapture() { stop(); }

  // Opens the device and starts keeping what it hears. False, with the reason, when there is no device or
  // it cannot be opened.
  [[nodiscard]] bool start(std::string& reason);
  // Closes the device; what was heard since `start`.
  PcmBuffer stop() noexcept;
  [[nodiscard]] bool isRecording() const { return _device != 0; }
  // The loudest sample of the last block heard, from 0 to 1: the level meter.
  [[nodiscard]] double level() const { return _level.load(); }
  // How many samples have been heard since `start`.
  [[nodiscard]] std::size_t heardSamples() const;

 private:
  static void _callback(void* self, unsigned char* stream, int length) noexcept;

  unsigned int _device = 0;
  mutable std::mutex _lock;
  PcmBuffer _heard;
  std::atomic<double> _level{0.0};
};

}  // namespace voxtrel::audio
