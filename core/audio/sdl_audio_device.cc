#include "audio/sdl_audio_device.h"

#include <SDL.h>

#include "audio/pcm.h"

namespace voxtrel::audio {

void SdlAudioDevice::open() {
  if (_device != 0) return;
  // SDL would turn SIGINT and SIGTERM into quit events that nobody here reads, and the program would no
  // longer end on Ctrl+C, a logout or kill; the program answers those signals itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The thread that feeds the card gets the real-time scheduling it asks for where the system allows it,
  // so a busy machine does not starve the card; elsewhere SDL keeps the best priority it may have.
  SDL_SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw AudioDeviceError(std::string("SDL audio: ") + SDL_GetError());
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  wanted.callback = &SdlAudioDevice::_callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No allowed changes: SDL converts our format to the hardware's itself.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw AudioDeviceError("SDL audio device: " + reason);
  }
  _device = device;
  const char* driver = SDL_GetCurrentAudioDriver();
  _driver = driver != nullptr ? driver : "";
  SDL_PauseAudioDevice(_device, 0);
}

void SdlAudioDevice::close() noexcept {
  if (_device == 0) return;
  SDL_CloseAudioDevice(_device);
  _device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::_callback(void* self, unsigned char* stream, int length) noexcept {
  auto* device = static_cast<SdlAudioDevice*>(self);
  device->_mixer.mix(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                             static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

}  // namespace voxtrel::audio
