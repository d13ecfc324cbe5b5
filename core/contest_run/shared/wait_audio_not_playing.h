// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "async/life_token.h"
#include "async/task.h"
#include "audio/audio_player.h"
#include "contest_run/shared/run_timeline.h"

namespace voxtrel::contest_run {

// Waits, 100 ms at a time, until the player has nothing playing or queued. Returns false when the run
// ended meanwhile; the player is not touched after that. The moment it saw silence is the run's
// `timeline`'s; a replay waits until that moment instead.
[[nodiscard]] async::Task<bool> waitAudioNotPlaying(async::LifeToken::Watch run, audio::AudioPlayer& player,
                                                    RunTimeline& timeline);

}  // namespace voxtrel::contest_run
