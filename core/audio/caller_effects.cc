// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/caller_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/noise_bed.h"

namespace voxtrel::audio {

// Speeds up a clip, then gives each resulting sample its fade gain, its noise and the volume. The
// random generator, the noise filter and the fade phase live on between calls to apply, so clips
// must come in the same order to give the same output. A saved position restores that state by
// replaying the noise draws and copying the phase.
PcmBuffer detail::_resampleLinear(const PcmBuffer& pcm, double factor) {
  if (factor <= 1.001) return pcm;
  const std::size_t n = sampleCount(pcm);
  if (n == 0) return {};
  const auto m = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(static_cast<double>(n) / factor)));
  PcmBuffer out(m * 2);
  for (std::size_t i = 0; i < m; ++i) {
    const double p = static_cast<double>(i) * factor;
    const std::size_t j = std::min(static_cast<std::size_t>(std::floor(p)), n - 1);
    // The last sample is its own neighbour, so the interpolation never reads past the end.
    const std::size_t j1 = std::min(j + 1, n - 1);
    const double a = sampleAt(pcm, j);
    const double b = sampleAt(pcm, j1);
    setSample(out, i, clampToSample(a + (b - a) * (p - static_cast<double>(j))));
  }
  return out;
}

CallerEffects::CallerEffects(CallerEffectsParameters parameters)
    : _parameters(parameters), _random(parameters.audioSeed) {
  // Without noise there is no shaper, so apply draws nothing and the noise count stays 0.
  if (parameters.voiceNoiseAmount != 0.0) _shaper.emplace();
}

CallerEffects::CallerEffects(CallerEffectsParameters parameters, PcmBuffer noiseBed) : CallerEffects(parameters) {
  _noiseBed = std::move(noiseBed);
}

CallerEffects::CallerEffects(CallerEffectsParameters parameters, EffectsPosition position) : CallerEffects(parameters) {
  // The noise filter's memory is part of where it stands: the skipped draws go through it as they did.
  if (_shaper) {
    for (; _noiseSamples < position.noiseSamples; ++_noiseSamples)
      (void)_shaper->_filter(2.0 * _random.nextAudio() - 1.0);
  }
  _fadingPhase = position.fadingPhase;
}

PcmBuffer CallerEffects::apply(const PcmBuffer& pcm) {
  if (pcm.empty()) return pcm;
  const CallerEffectsParameters& p = _parameters;
  PcmBuffer out = detail::_resampleLinear(pcm, p.speechSpeedFactor);
  const std::size_t count = sampleCount(out);
  const double w = 2.0 * std::numbers::pi * p.fadingRateHz;
  for (std::size_t k = 0; k < count; ++k) {
    const double m = std::sin(static_cast<double>(k) / kSampleRate * w + _fadingPhase);
    // The gain swings between 1 - depth and 1: at a depth of 0.4 the sine's peak gives 0.6, its
    // trough 1.0.
    const double g = 1.0 - (0.5 * m + 0.5) * p.fadingDepth;
    double h = 0.0;
    if (_shaper) {
      h = _shaper->_filter(2.0 * _random.nextAudio() - 1.0) * _shaper->gain() * 32767.0 * p.voiceNoiseAmount;
      ++_noiseSamples;
    }
    // Noise joins after the fade, so it stays level while the voice sinks; the volume scales both.
    setSample(out, k, clampToSample((sampleAt(out, k) * g + h) * p.volume));
  }
  if (p.fadingRateHz > 0.0) {
    // Carries the phase on by the output's length, wrapped to one turn: one second at 0.5 Hz adds
    // π.
    _fadingPhase = std::fmod(_fadingPhase + static_cast<double>(count) / kSampleRate * w, 2.0 * std::numbers::pi);
  }
  return out;
}

PcmBuffer CallerEffects::noiseBedPcm() const {
  if (_noiseBed) return *_noiseBed;
  return generateNoiseBedPcm(_parameters.audioSeed, _parameters.noiseBedCrashRate);
}

}  // namespace voxtrel::audio
