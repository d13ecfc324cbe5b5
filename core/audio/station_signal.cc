// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/station_signal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace voxtrel::audio {

double stationSignalGain(const StationSignal& signal, double seconds) {
  double gain = std::pow(10.0, signal.gainDb / 20.0);
  if (!signal.fadePaths.empty()) {
    // The paths' phasors summed: their magnitude, scaled to a mean power of one, is Rayleigh-like. It
    // fades down from the station's strength and never above it (a peak of the sum would clip a loud
    // station), and its deepest nulls are held at the floor, as a receiver's AGC and the other paths of a
    // real band keep a faded station just audible.
    std::complex<double> sum;
    for (const auto& path : signal.fadePaths)
      sum += std::polar(1.0, 2.0 * std::numbers::pi * path.hz * seconds + path.phase);
    const double envelope = std::abs(sum) / std::sqrt(static_cast<double>(signal.fadePaths.size()));
    gain *= std::clamp(envelope, std::pow(10.0, -signal.deepestFadeDb / 20.0), 1.0);
  }
  if (signal.flutterDepth > 0.0) {
    gain *= 1.0 - signal.flutterDepth * (0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * signal.flutterHz * seconds));
  }
  return gain;
}

PcmBuffer applyStationSignal(const PcmBuffer& pcm, const StationSignal& signal, double atSeconds) {
  PcmBuffer out = pcm;
  const std::size_t count = sampleCount(pcm);
  // The fading moves slowly against the samples: its gain is worked out every millisecond and held between.
  constexpr std::size_t kStep = kSampleRate / 1000;
  double gain = 0.0;
  for (std::size_t k = 0; k < count; ++k) {
    if (k % kStep == 0) gain = stationSignalGain(signal, atSeconds + static_cast<double>(k) / kSampleRate);
    // Every sample of every caller passes here: rounded by the FPU, not by std::round's slower path.
    setSample(out, k, static_cast<std::int16_t>(std::clamp(std::lrint(sampleAt(pcm, k) * gain), -32768L, 32767L)));
  }
  return out;
}

}  // namespace voxtrel::audio
