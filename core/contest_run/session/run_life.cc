/*
 * Polls the player until idle, testing the flag, kept alive by the by-value `life`, before each
 * look.
 */
#include "contest_run/session/run_life.h"

#include <chrono>

namespace voxtrel::contest_run {

async::Task<bool> waitAudioNotPlaying(RunLifePtr life, audio::AudioPlayer& player) {
  while (!life->disposed) {
    if (player.isIdle()) co_return true;
    co_await async::sleep(std::chrono::milliseconds(100));
  }
  co_return false;
}

}  // namespace voxtrel::contest_run
