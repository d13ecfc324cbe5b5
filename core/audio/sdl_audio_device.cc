#include "audio/sdl_audio_device.h"

#include <SDL.h>

#include "audio/pcm.h"
#include "audio/sdl_audio_open.h"

namespace voxtrel::audio {

void SdlAudioDevice::open() {
  if (_device != 0) return;
  _device = openSdlAudio(false, kBufferFrames, &SdlAudioDevice::_callback, this);
  const char* driver = SDL_GetCurrentAudioDriver();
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

void SdlAudioDevice::wake() {
  if (!_resting) return;
  _resting = false;
  open();
}

void SdlAudioDevice::_callback(void* self, unsigned char* stream, int length) noexcept {
  auto* device = static_cast<SdlAudioDevice*>(self);
  device->_mixer.mix(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                             static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

}  // namespace voxtrel::audio
