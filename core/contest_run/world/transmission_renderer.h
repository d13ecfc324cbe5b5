// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/audio_loader.h"
#include "audio/pcm.h"
#include "audio/phonic_type.h"
#include "audio/voice_variation.h"
#include "async/life_token.h"
#include "async/task.h"
#include "contest_run/world/on_air_voices.h"
#include "contest_run/world/station_speech.h"
#include "contest_run/world/voiced_buffer_cache.h"
#include "training/heard_transmission.h"
#include "training/training_difficulty.h"

namespace voxtrel::contest_run {

// A transmission as the player is given it, with what it was rendered from.
struct RenderedTransmission {
  audio::PcmBuffer pcm;
  // The effects' position is the player's to fill in, as it takes the segment.
  training::HeardTransmission heard;
};

// Turns a transmission into sound: its parts loaded one after another (so that letter styles are drawn
// from the run's source in the same order at every replay of a seed), then, with on-air sound, the speaker
// in his own voice or a pile-up as the air brings it; without, a pile-up's callers each a stagger later.
// The run's speech and a QSO heard again after the run are rendered by the same steps.
class TransmissionRenderer {
 public:
  using AccentOf = std::function<std::string(const std::string& call)>;
  // A caller who slows down speaks this much of his pace.
  static constexpr double kSlowerTempo = 0.85;

  // `onAir`: none without on-air sound.
  TransmissionRenderer(audio::AudioLoader& loader, training::TrainingDifficulty difficulty, OnAirVoices* onAir,
                       AccentOf accentOf)
      : _loader(loader), _difficulty(difficulty), _onAir(onAir), _accentOf(std::move(accentOf)) {}

  // None when `life` ends on the way.
  [[nodiscard]] async::Task<std::optional<RenderedTransmission>> render(Transmission transmission,
                                                                        audio::PhonicType phonicType,
                                                                        async::LifeToken::Watch life);

 private:
  [[nodiscard]] async::Task<audio::PcmBuffer> _load(SpokenPart part, audio::PhonicType phonicType, bool isMyAudio);
  // With lifelike callers: each speaker at his start and with his own signal, slower where he slowed down.
  [[nodiscard]] async::Task<audio::PcmBuffer> _onTheBand(const Transmission& transmission,
                                                         std::vector<audio::PcmBuffer> parts,
                                                         training::HeardTransmission& heard);
  [[nodiscard]] async::Task<audio::PcmBuffer> _inOwnVoices(const Transmission& transmission,
                                                           std::vector<audio::PcmBuffer> parts,
                                                           training::HeardTransmission& heard);

  // The pile-up of the moment's speech, a minute of it and more.
  static constexpr std::size_t kMostVariedBytes = 3 * 1024 * 1024;

  audio::AudioLoader& _loader;
  const training::TrainingDifficulty _difficulty;
  OnAirVoices* _onAir;
  AccentOf _accentOf;
  // With lifelike callers, what each voice made of the buffers it spoke lately.
  VoicedBufferCache _varied{kMostVariedBytes};
};

}  // namespace voxtrel::contest_run
