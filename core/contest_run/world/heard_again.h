// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "async/life_token.h"
#include "async/task.h"
#include "audio/audio_loader.h"
#include "audio/pcm.h"
#include "contest_run/world/transmission_renderer.h"
#include "training/heard_transmission.h"
#include "training/training_run_metadata.h"

namespace voxtrel::contest_run {

// A caller's transmission of a finished run rendered again from the run's seeds and what was recorded of
// it, with the run's difficulty effects (at `volume`) as they stood then: the same samples the player was
// given. Empty when `life` ends on the way.
[[nodiscard]] async::Task<audio::PcmBuffer> renderHeardAgain(training::HeardTransmission heard,
                                                             training::TrainingRunMetadata run, double volume,
                                                             audio::AudioLoader& loader,
                                                             TransmissionRenderer::AccentOf accentOf,
                                                             async::LifeToken::Watch life);

// On-air sound as a receiver of its own gives it, starting from silence (in the run the receiver carried
// the noise and what came before).
[[nodiscard]] audio::PcmBuffer throughReceiver(audio::PcmBuffer pcm);

}  // namespace voxtrel::contest_run
