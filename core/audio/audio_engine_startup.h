#pragma once

#include "audio/sdl_audio_engine.h"
#include "platform/task.h"

namespace voxtrel::audio {

namespace detail {
// Starts the audio engine at start-up. Never fails: without a device (or with VOXTREL_DISABLE_AUDIO=1)
// the program runs silently and the player skips playback.
[[nodiscard]] platform::Task<void> _initAudio(SdlAudioEngine& engine);

// Stops the engine at exit, if it runs.
[[nodiscard]] platform::Task<void> _deinitAudio(SdlAudioEngine& engine);
}  // namespace detail

}  // namespace voxtrel::audio
