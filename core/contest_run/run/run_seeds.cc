// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/run/run_seeds.h"

namespace voxtrel::contest_run {

RunSeeds takeRunSeeds(settings::AppSettings& settings, std::chrono::system_clock::time_point now) {
  RunSeeds seeds;
  if (const auto pending = settings.pendingQuestionSeed()) {
    seeds.question = *pending;
  } else if (const auto stored = settings.questionSeed(); settings.lockQuestionSeed() && stored) {
    seeds.question = *stored;
  } else {
    seeds.question = clockSeed(now);
  }
  seeds.audio = seeds.question;
  if (const auto pending = settings.pendingAudioSeed()) {
    seeds.audio = *pending;
  } else if (const auto stored = settings.audioSeed(); settings.lockAudioSeed() && stored) {
    seeds.audio = *stored;
  }
  settings.setPendingQuestionSeed(std::nullopt);
  settings.setPendingAudioSeed(std::nullopt);
  settings.setQuestionSeed(seeds.question);
  settings.setAudioSeed(seeds.audio);
  return seeds;
}

std::int64_t clockSeed(std::chrono::system_clock::time_point now) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  return micros & 0x7fffffff;
}

}  // namespace voxtrel::contest_run
