// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/run/run_seeds.h"

namespace voxtrel::contest_run {

RunSeeds decideRunSeeds(settings::AppSettings& settings, const training::StartRequest& request,
                        std::chrono::system_clock::time_point now) {
  RunSeeds seeds;
  // Presence decides, not the value, so a requested seed of 0 counts.
  if (request.questionSeed) {
    seeds.question = *request.questionSeed;
  } else if (const auto stored = settings.questionSeed(); settings.lockQuestionSeed() && stored) {
    seeds.question = *stored;
  } else {
    seeds.question = clockSeed(now);
  }
  // The default when neither the request nor a locked setting gives an audio seed. A locked audio
  // seed still wins over a requested question seed.
  seeds.audio = seeds.question;
  if (request.audioSeed) {
    seeds.audio = *request.audioSeed;
  } else if (const auto stored = settings.audioSeed(); settings.lockAudioSeed() && stored) {
    seeds.audio = *stored;
  }
  // Stored even when the clock chose them, so turning a lock on afterwards repeats this run's
  // seed.
  settings.setQuestionSeed(seeds.question);
  settings.setAudioSeed(seeds.audio);
  return seeds;
}

std::int64_t clockSeed(std::chrono::system_clock::time_point now) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  // Keeps the result within 0 to 2147483647; it wraps about every 36 minutes.
  return micros & 0x7fffffff;
}

}  // namespace voxtrel::contest_run
