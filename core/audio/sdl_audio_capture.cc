#include "audio/sdl_audio_capture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace voxtrel::audio {
namespace {
// About 43 ms a block: the meter moves smoothly and nothing is lost.
constexpr int kCaptureFrames = 1024;
}  // namespace

bool SdlAudioCapture::start(std::string& reason) {
  if (_device != 0) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    return false;
  }
  if (SDL_GetNumAudioDevices(1) == 0 && std::string_view(SDL_GetCurrentAudioDriver()) != "disk") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    reason = "no capture device";
    return false;
  }
  {
    const std::scoped_lock locked(_lock);
    _heard.clear();
  }
  _level = 0.0;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kCaptureFrames;
  wanted.callback = &SdlAudioCapture::_callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
  if (device == 0) {
    reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  _device = device;
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

PcmBuffer SdlAudioCapture::stop() noexcept {
  if (_device != 0) {
    SDL_CloseAudioDevice(_device);
    _device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
  for (std::size_t k = 0; k < count; ++k) peak = std::max(peak, std::abs(static_cast<int>(samples[k])));
  capture->_level = static_cast<double>(peak) / 32768.0;
  const std::scoped_lock locked(capture->_lock);
  capture->_heard.insert(capture->_heard.end(), stream, stream + length);
}

}  // namespace voxtrel::audio
