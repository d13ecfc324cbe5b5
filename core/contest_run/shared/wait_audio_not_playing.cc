// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/wait_audio_not_playing.h"

#include <chrono>

namespace voxtrel::contest_run {

async::Task<bool> waitAudioNotPlaying(async::LifeToken::Watch run, audio::AudioPlayer& player, RunTimeline& timeline) {
  const std::uint64_t wait = timeline.begin();
  if (timeline.isReplay()) {
    // Its segments end when the recorded run's did; silence comes when it came there, polls and all.
    co_await timeline.settle(wait);
    co_return !run.ended();
  }
  while (!run.ended()) {
    if (player.isIdle()) {
      co_await timeline.settle(wait);
      co_return !run.ended();
    }
    co_await async::sleep(std::chrono::milliseconds(100));
  }
  co_return false;
}

}  // namespace voxtrel::contest_run
