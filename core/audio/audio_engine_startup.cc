// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/audio_engine_startup.h"

#include <cstdlib>
#include <string_view>

#include "logging/log.h"

namespace voxtrel::audio {
namespace {
// Brings the sound engine up and down around the program's life, turning a failed start into a log
// line.
constexpr const char* kCategory = "audio.soloud";
}

async::Task<void> initAudio(SdlAudioEngine& engine) {
  const char* disabled = std::getenv("VOXTREL_DISABLE_AUDIO");
  // Exactly "1" skips the start; when it is unset, "0" or "true", the engine is started.
  if (disabled != nullptr && std::string_view(disabled) == "1") {
    logging::log().warn("SoLoud init skipped by environment", kCategory,
                        {.fields = {{"env", "VOXTREL_DISABLE_AUDIO"}}});
    co_return;
  }
  try {
    engine.initialize();
    logging::log().info("SoLoud initialized", kCategory);
  } catch (const std::exception& error) {
    logging::log().error("SoLoud init failed, audio disabled", kCategory, {.error = error});
  }
}

async::Task<void> deinitAudio(SdlAudioEngine& engine) {
  // Asks the engine itself, so nothing is awaited when it does not run.
  if (engine.isInitialized()) co_await engine.deinitialize();
}

}  // namespace voxtrel::audio
