// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace voxtrel::testing {
namespace {

// Makes test tones and measures buffers by two separate routes: band energy comes from windowed
// FFT frames, pitch from how well a stretch of sound matches itself a little later. Both measures
// read whole frames only and return 0 when the frames give them nothing to measure. The frame
// length must stay a power of two, because the transform halves it down to pairs.
constexpr std::size_t kFrame = 8192;

// Transforms in place, without scaling: the values are first put in bit-reversed order, then
// merged in blocks of 2, 4, 8 and so on up to n, which must be a power of two.
void fft(std::vector<std::complex<double>>& values) {
  const std::size_t n = values.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    // Adds one to j from its top bit down, carrying to the right: for n = 8, j runs 4, 2, 6, 1, 5,
    // 3, 7.
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(values[i], values[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t start = 0; start < n; start += length) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const auto even = values[start + k];
        const auto odd = values[start + k + length / 2] * w;
        values[start + k] = even + odd;
        values[start + k + length / 2] = even - odd;
        w *= step;
      }
    }
  }
}

}  // namespace

audio::PcmBuffer sine(double hz, double amplitude, double seconds) {
  const auto count = static_cast<std::size_t>(seconds * audio::kSampleRate);
  audio::PcmBuffer pcm(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / audio::kSampleRate;
    audio::setSample(pcm, i, audio::clampToSample(amplitude * std::sin(phase)));
  }
  return pcm;
}

double energyShare(const audio::PcmBuffer& pcm, double lowHz, double highHz) {
  double inBand = 0.0;
  double total = 0.0;
  std::vector<std::complex<double>> frame(kFrame);
  for (std::size_t start = 0; start + kFrame <= audio::sampleCount(pcm); start += kFrame) {
    for (std::size_t i = 0; i < kFrame; ++i) {
      const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kFrame);
      frame[i] = audio::sampleAt(pcm, start + i) * window;
    }
    fft(frame);
    // Skips bin 0, where a constant offset mostly lands.
    for (std::size_t bin = 1; bin < kFrame / 2; ++bin) {
      const double hz = static_cast<double>(bin) * audio::kSampleRate / kFrame;
      const double power = std::norm(frame[bin]);
      total += power;
      // The upper bound is exclusive, so adjoining bands never count a bin twice.
      if (hz >= lowHz && hz < highHz) inBand += power;
    }
  }
  return total > 0.0 ? inBand / total : 0.0;
}

double fundamentalHz(const audio::PcmBuffer& pcm) {
  constexpr std::size_t kWindow = audio::kSampleRate / 25;
  constexpr std::size_t kShortestLag = audio::kSampleRate / 500;
  constexpr std::size_t kLongestLag = audio::kSampleRate / 60;
  std::vector<double> estimates;
  for (std::size_t start = 0; start + kWindow + kLongestLag <= audio::sampleCount(pcm); start += kWindow / 2) {
    double energy = 0.0;
    for (std::size_t i = 0; i < kWindow; ++i) energy += std::pow(audio::sampleAt(pcm, start + i), 2);
    if (std::sqrt(energy / kWindow) < 1500.0) continue;
    // One entry past the longest lag, because the peak test below reads lag + 1.
    std::vector<double> correlations(kLongestLag + 2, 0.0);
    for (std::size_t lag = kShortestLag; lag <= kLongestLag + 1; ++lag) {
      double sum = 0.0;
      double norm = 0.0;
      for (std::size_t i = 0; i < kWindow; ++i) {
        const double a = audio::sampleAt(pcm, start + i);
        const double b = audio::sampleAt(pcm, start + i + lag);
        sum += a * b;
        norm += b * b;
      }
      // Dividing by the energy of both stretches keeps a swelling or fading level from passing for
      // a better or worse match.
      correlations[lag] = norm > 0.0 ? sum / std::sqrt(energy * norm) : 0.0;
    }
    const double best = *std::max_element(correlations.begin(), correlations.end());
    // The shortest period that correlates almost as well as the best: twice the period always correlates
    // too, and picking it would halve the pitch.
    std::size_t bestLag = 0;
    for (std::size_t lag = kShortestLag + 1; lag <= kLongestLag && bestLag == 0; ++lag) {
      const bool peak = correlations[lag] >= correlations[lag - 1] && correlations[lag] >= correlations[lag + 1];
      // For a steady 200 Hz voice, lags of 5, 10 and 15 ms all fit the range and match about
      // equally; the loop ends at 5 ms.
      if (peak && correlations[lag] >= 0.9 * best) bestLag = lag;
    }
    // Only frames clearly voiced.
    if (best > 0.6 && bestLag != 0)
      estimates.push_back(static_cast<double>(audio::kSampleRate) / static_cast<double>(bestLag));
  }
  if (estimates.empty()) return 0.0;
  // Only the middle element needs its sorted place; with four estimates that is the third
  // smallest.
  std::nth_element(estimates.begin(), estimates.begin() + static_cast<std::ptrdiff_t>(estimates.size() / 2),
                   estimates.end());
  return estimates[estimates.size() / 2];
}

}  // namespace voxtrel::testing
