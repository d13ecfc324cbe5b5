// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/mix_pileup.h"
#include "audio/voice_variation.h"
#include "training/training_difficulty.h"

namespace voxtrel::contest_run {

// The voices of on-air sound, drawn from the run's audio seed: each caller's own pitch, pace and colour,
// and how a pile-up's callers come in. The same seed and the same callers give the same voices.
class OnAirVoices {
 public:
  static constexpr double kPitchSpread = 4.5;
  // Two callers of one voice set heard one after the other are at least this far apart in pitch.
  static constexpr double kConsecutiveGap = 1.5;
  static constexpr double kLatestStartSeconds = 1.2;

  OnAirVoices(std::int64_t audioSeed, training::TrainingDifficulty difficulty)
      : _seed(audioSeed), _difficulty(difficulty) {}

  // The caller's voice, the same whenever he speaks in the run.
  [[nodiscard]] const audio::VoiceVariation& voiceOf(const std::string& call, const std::string& voiceSet);
  // A pile-up as the air brings it: `voices[k]` is `calls[k]` speaking, the first the true caller. Each
  // starts somewhere in the first 1.2 s; the companions are 2 to 12 dB below the true caller (at advanced
  // he may himself be weaker than some of them), and some call twice.
  [[nodiscard]] std::vector<audio::PileupVoice> pileup(const std::vector<std::string>& calls,
                                                       std::vector<audio::PcmBuffer> voices);
  // How many pile-ups the air has brought so far.
  [[nodiscard]] std::uint64_t pileupCount() const { return _pileups; }

  // Setting voices back as they stood at one transmission of a run, to render it again: the caller's
  // voice with the pitch it had then, and the number of pile-ups before it.
  void recallVoice(const std::string& call, double pitchSemitones);
  void recallPileupCount(std::uint64_t count) { _pileups = count; }

 private:
  std::int64_t _seed;
  training::TrainingDifficulty _difficulty;
  // The caller's voice as his call draws it, before it is set apart from the callers before him.
  [[nodiscard]] audio::VoiceVariation _drawnVoice(const std::string& call) const;

  std::map<std::string, audio::VoiceVariation> _voices;
  std::map<std::string, double> _lastPitchOfVoiceSet;
  std::uint64_t _pileups = 0;
};

}  // namespace voxtrel::contest_run
