// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sdl_audio_open.h"

#include <SDL.h>

#include <string>
#include <string_view>

#include "audio/pcm.h"
#include "audio/sdl_audio_device.h"

namespace voxtrel::audio {

unsigned int openSdlAudio(bool capture, int frames, SdlAudioCallback callback, void* userdata) {
  // SDL would turn SIGINT and SIGTERM into quit events that nobody here reads, and the program would no
  // longer end on Ctrl+C, a logout or kill; the program answers those signals itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The thread that feeds the card gets the real-time scheduling it asks for where the system allows it,
  // so a busy machine does not starve the card; elsewhere SDL keeps the best priority it may have.
  SDL_SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw AudioDeviceError(std::string("SDL audio: ") + SDL_GetError());
  // The disk driver reads a file as its one microphone without listing it.
  if (capture && SDL_GetNumAudioDevices(1) == 0 && std::string_view(SDL_GetCurrentAudioDriver()) != "disk") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw AudioDeviceError("no capture device");
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = static_cast<Uint16>(frames);
  wanted.callback = callback;
  wanted.userdata = userdata;
  SDL_AudioSpec obtained{};
  // No allowed changes: SDL converts our format to the hardware's itself.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &wanted, &obtained, 0);
  if (device == 0) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw AudioDeviceError("SDL audio device: " + reason);
  }
  SDL_PauseAudioDevice(device, 0);
  return device;
}

void closeSdlAudio(unsigned int device) noexcept {
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace voxtrel::audio
