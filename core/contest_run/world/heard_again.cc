// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/heard_again.h"

#include <algorithm>

#include "async/worker_pool.h"
#include "audio/receiver.h"
#include "training/training_profile.h"

namespace voxtrel::contest_run {
// Rebuilds a recorded transmission as samples by putting each seeded source back where it stood:
// letter styles first, then on-air voices, then the effects. The transmission is rendered between
// the last two, since the effects work on finished samples. The receiver pass is a separate step
// that the rendering does not call; one receiver takes the samples in order because it carries
// state from each to the next.
audio::PcmBuffer throughReceiver(audio::PcmBuffer pcm) {
  audio::Receiver receiver;
  for (std::size_t k = 0; k < audio::sampleCount(pcm); ++k) {
    const float sample = receiver.process(static_cast<float>(audio::sampleAt(pcm, k)));
    audio::setSample(pcm, k, audio::clampToSample(sample));
  }
  return pcm;
}

async::Task<audio::PcmBuffer> renderHeardAgain(training::HeardTransmission heard, training::TrainingRunMetadata run,
                                               double volume, audio::AudioLoader& loader,
                                               TransmissionRenderer::AccentOf accentOf, async::LifeToken::Watch life) {
  const training::TrainingDifficulty difficulty = training::trainingDifficultyFromId(run.choices.difficultyId);
  // The letter styles come from the run's source, brought to where it stood.
  SessionRandom letterStyles(run.questionSeed);
  // Must come before the render, so that its first letter style draw is the one the run made at
  // this point.
  letterStyles.skipLetterStyleDraws(heard.letterStyleDraws);
  const auto binding = loader.bindSessionRandom(letterStyles);
  std::optional<OnAirVoices> voices;
  if (run.choices.onAirSound) {
    voices.emplace(run.audioSeed, difficulty);
    if (heard.isPileup) {
      // Parts and pitches are paired by index up to the shorter list: three parts with two pitches
      // recall two voices.
      for (std::size_t k = 0; k < std::min(heard.parts.size(), heard.pitches.size()); ++k)
        voices->recallVoice(heard.parts[k].text, heard.pitches[k]);
      // The count is put back to what it was before this pile-up: number 3 recalls 2, and 0
      // recalls nothing.
      if (heard.pileupNumber > 0) voices->recallPileupCount(heard.pileupNumber - 1);
    } else if (!heard.pitches.empty()) {
      voices->recallVoice(heard.speaker, heard.pitches.front());
    }
  }
  Transmission transmission{.speaker = heard.speaker, .isPileup = heard.isPileup, .band = heard.band};
  for (const auto& part : heard.parts) {
    transmission.parts.push_back({.kind = part.spelled ? SpokenPart::Kind::spelled : SpokenPart::Kind::clip,
                                  .voiceSet = part.voiceSet,
                                  .text = part.text});
  }
  TransmissionRenderer renderer(loader, difficulty, voices ? &*voices : nullptr, std::move(accentOf));
  auto rendered = co_await renderer.render(std::move(transmission), audio::phonicTypeFromIndex(heard.phonicType), life);
  if (!rendered) co_return audio::PcmBuffer{};
  // Bringing the effects to where they stood draws every noise sample before: minutes of a run, so off the
  // loop.
  auto withEffects = [pcm = std::move(rendered->pcm), heard, run, difficulty, volume] {
    // Built inside the lambda, so that the costly catching up happens on the worker; everything it
    // needs is captured by value.
    training::AudioTrainingEffects effects(
        training::AudioTrainingProfile::fromDifficulty(run.audioSeed, difficulty, volume, run.choices.onAirSound,
                                                       run.choices.lifelikeCallers),
        heard.effects);
    return effects.apply(pcm);
  };
  co_return co_await async::onWorker(std::move(withEffects));
}

}  // namespace voxtrel::contest_run
