/*
 * Polls the player every 100 ms, giving true once it is idle or false when the run is disposed.
 */
#include "contest_run/new/run_life.h"

#include <chrono>

namespace voxtrel::contest_run {

platform::Task<bool> waitAudioNotPlaying(RunLifePtr life, audio::AudioPlayer& player) {
  while (!life->disposed) {
    if (player.isIdle()) co_return true;
    co_await platform::sleep(std::chrono::milliseconds(100));
  }
  co_return false;
}

}  // namespace voxtrel::contest_run
