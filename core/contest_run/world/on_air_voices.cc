// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/on_air_voices.h"

#include <algorithm>
#include <cmath>

#include "audio/pcm.h"
#include "common/session_random.h"

namespace voxtrel::contest_run {
namespace {

// Turns a seed and call signs into repeatable sound: lasting voices for single callers, and start
// times, levels and repeats for a pile-up. Both seed a fresh generator from a name, so earlier
// draws elsewhere don't shift them. Two things still depend on the order of calls: the last pitch
// heard in a voice set, which can push the next new voice away, and the pile-up count, which is
// part of the pile-up's name. The recall methods exist to set that state back.
double fromDb(double db) { return std::pow(10.0, db / 20.0); }

// A call said twice, with a breath between.
audio::PcmBuffer twice(const audio::PcmBuffer& pcm) {
  constexpr std::size_t kGapSamples = audio::kSampleRate / 4;
  audio::PcmBuffer repeated = pcm;
  // Buffer sizes count bytes, two to a sample, so the added silence lasts a quarter of a second.
  repeated.resize(repeated.size() + kGapSamples * 2, 0);
  repeated.insert(repeated.end(), pcm.begin(), pcm.end());
  return repeated;
}

}  // namespace

audio::VoiceVariation OnAirVoices::_drawnVoice(const std::string& call) const {
  Pcg32 random(static_cast<std::uint64_t>(SessionRandom::_derive(_seed, "voice:" + call)));
  // Braced initialisers run in the order written; a draw moved or added among them changes the
  // voices that a seed gives.
  return {.pitchSemitones = random.nextBetween(-kPitchSpread, kPitchSpread),
          .tempo = random.nextBetween(0.9, 1.12),
          .brightness = random.nextBetween(-0.45, 0.9),
          .resonanceHz = random.nextBetween(700.0, 2200.0),
          .resonanceDb = random.nextBetween(-4.0, 6.0)};
}

void OnAirVoices::recallVoice(const std::string& call, double pitchSemitones) {
  audio::VoiceVariation voice = _drawnVoice(call);
  voice.pitchSemitones = pitchSemitones;
  _voices.insert_or_assign(call, voice);
}

// A call already in `_voices` returns early and leaves the last pitch as it was. The reference
// points into a map, so adding other callers doesn't invalidate it.
const audio::VoiceVariation& OnAirVoices::voiceOf(const std::string& call, const std::string& voiceSet) {
  if (const auto found = _voices.find(call); found != _voices.end()) return found->second;
  audio::VoiceVariation voice = _drawnVoice(call);
  // Two men of one country in a row must not sound like one: the second moves away from the first,
  // towards the middle of the range, so he stays inside it.
  if (const auto last = _lastPitchOfVoiceSet.find(voiceSet); last != _lastPitchOfVoiceSet.end()) {
    if (std::abs(voice.pitchSemitones - last->second) < kConsecutiveGap) {
      // With the last pitch at 3.0 and a draw of 3.5, the new one becomes 3.0 - 2.0 * 1.5 = 0.0.
      voice.pitchSemitones = last->second + (last->second <= 0.0 ? 2.0 : -2.0) * kConsecutiveGap;
    }
  }
  _lastPitchOfVoiceSet[voiceSet] = voice.pitchSemitones;
  return _voices.emplace(call, voice).first->second;
}

std::vector<audio::PileupVoice> OnAirVoices::pileup(const std::vector<std::string>& calls,
                                                    std::vector<audio::PcmBuffer> voices) {
  // Counting first gives the same callers a new name, and so a new mix, when they call again.
  std::string name = "pileup:" + std::to_string(++_pileups);
  for (const auto& call : calls) name += ":" + call;
  Pcg32 random(static_cast<std::uint64_t>(SessionRandom::_derive(_seed, name)));
  std::vector<audio::PileupVoice> heard;
  for (std::size_t k = 0; k < voices.size(); ++k) {
    const bool isTrueCaller = k == 0;
    const double start = random.nextBetween(0.0, kLatestStartSeconds);
    double db = isTrueCaller ? 0.0 : random.nextBetween(-12.0, -2.0);
    if (isTrueCaller && _difficulty == training::TrainingDifficulty::advanced) db = random.nextBetween(-8.0, 0.0);
    const bool callsTwice = !isTrueCaller && random.nextDouble() < 0.35;
    heard.push_back({.pcm = callsTwice ? twice(voices[k]) : std::move(voices[k]),
                     .start = static_cast<std::size_t>(start * audio::kSampleRate),
                     .gain = fromDb(db)});
  }
  // The first to speak starts at once: the pile-up begins when the operator's CQ ends.
  if (!heard.empty()) {
    const std::size_t earliest = std::min_element(heard.begin(), heard.end(), [](const auto& a, const auto& b) {
                                   return a.start < b.start;
                                 })->start;
    // Starts of 0.3 s and 0.9 s become 0 and 0.6 s; the spacing is kept.
    for (auto& voice : heard) voice.start -= earliest;
  }
  return heard;
}

}  // namespace voxtrel::contest_run
