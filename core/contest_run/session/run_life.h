#pragma once

#include <memory>

#include "audio/audio_player.h"
#include "async/task.h"

namespace voxtrel::contest_run {

// The alive token of a run's object. A coroutine of the object copies it first and checks it after every
// co_await before it touches the object again: once disposed, the object may already be gone.
struct RunLife {
  bool disposed = false;
};
using RunLifePtr = std::shared_ptr<RunLife>;

// Waits, 100 ms at a time, until the player has nothing playing or queued. Returns false when the run was
// disposed meanwhile; the player is not touched after that.
[[nodiscard]] async::Task<bool> waitAudioNotPlaying(RunLifePtr life, audio::AudioPlayer& player);

}  // namespace voxtrel::contest_run
