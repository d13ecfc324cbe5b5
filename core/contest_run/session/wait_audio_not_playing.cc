/*
 * Polls the player every 100 ms until it is idle (true) or the run has ended (false), which is
 * looked at first.
 */
#include "contest_run/session/wait_audio_not_playing.h"

#include <chrono>

namespace voxtrel::contest_run {

async::Task<bool> waitAudioNotPlaying(async::LifeToken::Watch run, audio::AudioPlayer& player) {
  while (!run.ended()) {
    if (player.isIdle()) co_return true;
    co_await async::sleep(std::chrono::milliseconds(100));
  }
  co_return false;
}

}  // namespace voxtrel::contest_run
