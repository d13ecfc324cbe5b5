// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sdl_audio_capture.h"

#include <algorithm>
#include <cstdlib>

#include "audio/sdl_audio_device.h"
#include "audio/sdl_audio_open.h"

namespace voxtrel::audio {
namespace {
// About 43 ms a block: the meter moves smoothly and nothing is lost.
constexpr int kCaptureFrames = 1024;
}  // namespace

bool SdlAudioCapture::start(std::string& reason) {
  // A second start while recording reports success and leaves the samples kept so far untouched.
  if (_device != 0) return true;
  {
    // Emptied before the open, because openSdlAudio starts the device and the callback may append
    // from SDL's thread before it even returns.
    const std::scoped_lock locked(_lock);
    _heard.clear();
  }
  _level = 0.0;
  try {
    _device = openSdlAudio(true, kCaptureFrames, &SdlAudioCapture::_callback, this);
  } catch (const AudioDeviceError& error) {
    reason = error.what();
    return false;
  }
  return true;
}

// The device is closed before the lock is taken: SDL waits for a running callback to finish, and
// that callback may itself be waiting for this lock. Clearing the level after the close keeps a
// last block from setting it again.
PcmBuffer SdlAudioCapture::stop() noexcept {
  if (_device != 0) {
    closeSdlAudio(_device);
    _device = 0;
  }
  _level = 0.0;
  const std::scoped_lock locked(_lock);
  return std::move(_heard);
}

std::size_t SdlAudioCapture::heardSamples() const {
  const std::scoped_lock locked(_lock);
  return sampleCount(_heard);
}

void SdlAudioCapture::_callback(void* self, unsigned char* stream, int length) noexcept {
  auto* capture = static_cast<SdlAudioCapture*>(self);
  const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  const auto count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
  int peak = 0;
  // Widened to int before the absolute value, so −32768 becomes 32768 and the level reaches
  // exactly 1.0.
  for (std::size_t k = 0; k < count; ++k) peak = std::max(peak, std::abs(static_cast<int>(samples[k])));
  capture->_level = static_cast<double>(peak) / 32768.0;
  const std::scoped_lock locked(capture->_lock);
  capture->_heard.insert(capture->_heard.end(), stream, stream + length);
}

}  // namespace voxtrel::audio
