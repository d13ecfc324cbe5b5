#include "training/training_profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/noise_bed.h"

namespace voxtrel::training {

audio::PcmBuffer detail::_resampleLinear(const audio::PcmBuffer& pcm, double factor) {
  if (factor <= 1.001) return pcm;
  const std::size_t n = audio::sampleCount(pcm);
  if (n == 0) return {};
  const auto m = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(static_cast<double>(n) / factor)));
  audio::PcmBuffer out(m * 2);
  for (std::size_t i = 0; i < m; ++i) {
    const double p = static_cast<double>(i) * factor;
    const std::size_t j = std::min(static_cast<std::size_t>(std::floor(p)), n - 1);
    const std::size_t j1 = std::min(j + 1, n - 1);
    const double a = audio::sampleAt(pcm, j);
    const double b = audio::sampleAt(pcm, j1);
    audio::setSample(out, i, audio::clampToSample(a + (b - a) * (p - static_cast<double>(j))));
  }
  return out;
}

AudioTrainingEffects::AudioTrainingEffects(AudioTrainingProfile profile)
    : _profile(profile), _random(profile.audioSeed) {
  if (parameters(profile.difficulty).voiceNoiseAmount != 0.0) _shaper.emplace();
}

audio::PcmBuffer AudioTrainingEffects::apply(const audio::PcmBuffer& pcm) {
  if (pcm.empty()) return pcm;
  const auto& p = parameters(_profile.difficulty);
  audio::PcmBuffer out = detail::_resampleLinear(pcm, p.speechSpeedFactor);
  const std::size_t count = audio::sampleCount(out);
  const double w = 2.0 * std::numbers::pi * p.fadingRateHz;
  for (std::size_t k = 0; k < count; ++k) {
    const double m = std::sin(static_cast<double>(k) / audio::kSampleRate * w + _fadingPhase);
    const double g = 1.0 - (0.5 * m + 0.5) * (_profile.ownSignals ? 0.0 : p.fadingDepth);
    double h = 0.0;
    if (_shaper) {
      h = _shaper->_filter(2.0 * _random.nextAudio() - 1.0) * _shaper->gain() * 32767.0 * p.voiceNoiseAmount;
      ++_noiseSamples;
    }
    audio::setSample(out, k, audio::clampToSample((audio::sampleAt(out, k) * g + h) * _profile.volume));
  }
  if (p.fadingRateHz > 0.0) {
    _fadingPhase =
        std::fmod(_fadingPhase + static_cast<double>(count) / audio::kSampleRate * w, 2.0 * std::numbers::pi);
  }
  return out;
}

AudioTrainingEffects::AudioTrainingEffects(AudioTrainingProfile profile, audio::EffectsPosition position)
    : AudioTrainingEffects(profile) {
  // The noise filter's memory is part of where it stands: the skipped draws go through it as they did.
  if (_shaper) {
    for (; _noiseSamples < position.noiseSamples; ++_noiseSamples)
      (void)_shaper->_filter(2.0 * _random.nextAudio() - 1.0);
  }
  _fadingPhase = position.fadingPhase;
}

double AudioTrainingEffects::noiseBedVolume() const { return parameters(_profile.difficulty).noiseBedVolume; }

AudioTrainingEffects::AudioTrainingEffects(AudioTrainingProfile profile, audio::PcmBuffer noiseBed)
    : AudioTrainingEffects(profile) {
  _noiseBed = std::move(noiseBed);
}

async::Task<std::unique_ptr<AudioTrainingEffects>> AudioTrainingEffects::prepared(AudioTrainingProfile profile) {
  auto make = [profile] {
    return std::make_unique<AudioTrainingEffects>(
        profile, audio::generateNoiseBedPcm(profile.audioSeed, parameters(profile.difficulty).noiseBedCrashRate));
  };
  co_return co_await async::onWorker(std::move(make));
}

audio::PcmBuffer AudioTrainingEffects::noiseBedPcm() const {
  if (_noiseBed) return *_noiseBed;
  return audio::generateNoiseBedPcm(_profile.audioSeed, parameters(_profile.difficulty).noiseBedCrashRate);
}

}  // namespace voxtrel::training
