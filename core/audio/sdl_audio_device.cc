// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sdl_audio_device.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

#include "audio/pcm.h"
#include "audio/sdl_audio_open.h"

namespace voxtrel::audio {

// Runs the output device through opening, closing and resting, and hands each buffer SDL asks for
// to the mixer. Every opening forgets the previous callback thread; the first callback records its
// own id and signals it, and a wake after a rest waits for that id so it can raise the thread's
// priority. The id is shared under the mutex.
void SdlAudioDevice::open() {
  if (_device != 0) return;
  {
    std::lock_guard lock(_threadMutex);
    _callbackThread = 0;
  }
  _callbackThreadTold = false;
  _device = openSdlAudio(false, kBufferFrames, &SdlAudioDevice::_callback, this);
  const char* driver = SDL_GetCurrentAudioDriver();
  // Kept as an empty string when SDL names no driver, so that rest can compare it without a null
  // check.
  _driver = driver != nullptr ? driver : "";
}

void SdlAudioDevice::close() noexcept {
  if (_device == 0) return;
  closeSdlAudio(_device);
  _device = 0;
}

void SdlAudioDevice::rest() noexcept {
  if (_device == 0 || _driver == "disk") return;
  close();
  _resting = true;
}

std::optional<ThreadPriority> SdlAudioDevice::wake() {
  if (!_resting) return std::nullopt;
  _resting = false;
  open();
  // The predicate is tested before waiting, so a callback that told its id before this point is
  // not missed.
  std::unique_lock lock(_threadMutex);
  // The first call comes within a buffer or two of the open.
  if (!_threadKnown.wait_for(lock, std::chrono::milliseconds(500), [this] { return _callbackThread != 0; })) {
    // The device stays open and playing here; only the priority is left as it was.
    return std::nullopt;
  }
  return raiseAudioThread(_callbackThread);
}

void SdlAudioDevice::_callback(void* self, unsigned char* stream, int length) noexcept {
  auto* device = static_cast<SdlAudioDevice*>(self);
  if (!device->_callbackThreadTold) {
    // Once per opening: the flag is reset before the device starts calling, then is this thread's alone.
    device->_callbackThreadTold = true;
    {
      std::lock_guard lock(device->_threadMutex);
      device->_callbackThread = static_cast<pid_t>(syscall(SYS_gettid));
    }
    device->_threadKnown.notify_all();
  }
  // SDL counts in bytes: 512 of them make a span of 256 samples.
  device->_mixer.mix(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                             static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

}  // namespace voxtrel::audio
