// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/sdl_audio_engine.h"
#include "async/task.h"

namespace voxtrel::audio {

// Starts the audio engine at start-up. Never fails: without a device (or with VOXTREL_DISABLE_AUDIO=1)
// the program runs silently and the player skips playback.
[[nodiscard]] async::Task<void> initAudio(SdlAudioEngine& engine);

// Stops the engine at exit, if it runs.
[[nodiscard]] async::Task<void> deinitAudio(SdlAudioEngine& engine);

}  // namespace voxtrel::audio
