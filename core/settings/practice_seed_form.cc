// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/practice_seed_form.h"

#include <limits>

#include "common/text_parsing.h"
#include "common/trim.h"

namespace voxtrel::settings {
namespace {

std::string seedText(std::optional<std::int64_t> seed) { return seed ? std::to_string(*seed) : ""; }

}  // namespace

std::optional<std::int64_t> parseSeed(std::string_view text) { return parseInteger(trim(text)); }

std::optional<std::string> seedError(std::string_view text) {
  if (trim(text).empty()) return std::nullopt;
  const auto seed = parseSeed(text);
  // The sign is tested apart from the parsing: 0 passes, while a negative number that parses still
  // gets the message.
  if (seed && *seed >= 0) return std::nullopt;
  return "Use a whole number from 0 to " + std::to_string(std::numeric_limits<std::int64_t>::max());
}

PracticeSeedForm PracticeSeedForm::load(const AppSettings& settings) {
  return {.questionText = seedText(settings.questionSeed()),
          .audioText = seedText(settings.audioSeed()),
          .lockQuestion = settings.lockQuestionSeed(),
          .lockAudio = settings.lockAudioSeed()};
}

void PracticeSeedForm::save(AppSettings& settings) const {
  const auto question = parseSeed(questionText);
  const auto audio = parseSeed(audioText);
  settings.setLockQuestionSeed(lockQuestion);
  settings.setLockAudioSeed(lockAudio);
  settings.setQuestionSeed(question);
  settings.setAudioSeed(audio);
  // A replay or a challenge waiting for the next run is played from its own seeds: seeds saved other than
  // those are the operator's choice instead, and the run he gets is an ordinary one from them.
  if (question != settings.pendingQuestionSeed() || audio != settings.pendingAudioSeed()) {
    settings.setPendingReplayRunId(std::nullopt);
    settings.setPendingChallenge(std::nullopt);
  }
  // Saved seeds are also the next run's, locked or not.
  settings.setPendingQuestionSeed(question);
  settings.setPendingAudioSeed(audio);
}

}  // namespace voxtrel::settings
