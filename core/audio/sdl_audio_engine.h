// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "audio/mixer_audio_engine.h"
#include "audio/sdl_audio_device.h"

namespace voxtrel::audio {

// The engine the program plays through: our mixer heard through the SDL device.
class SdlAudioEngine final : public MixerAudioEngine {
 public:
  explicit SdlAudioEngine(async::EventLoop& loop)
      : MixerAudioEngine(loop, [](Mixer& mixer) { return std::make_unique<SdlAudioDevice>(mixer); }) {}
};

}  // namespace voxtrel::audio
