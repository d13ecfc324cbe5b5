// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/voice_variation.h"

#include "audio/ssb_passband.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace voxtrel::audio {
namespace {

// A gentle tilt of the voice's colour: the signal plus some of its first difference, which rises 6 dB an octave, scaled
// so that 1 kHz keeps its level.
class Tilt {
 public:
  explicit Tilt(double brightness) : _brightness(brightness) {
    // The filter's response at 1 kHz is 1 + brightness · (1 − e^(−jw)), split here into real and
    // imaginary parts; dividing by its magnitude gives unit gain there. Brightness 0 gives a norm
    // of 1.
    const double w = 2.0 * std::numbers::pi * 1000.0 / kSampleRate;
    const double re = 1.0 + brightness * (1.0 - std::cos(w));
    const double im = brightness * std::sin(w);
    _norm = 1.0 / std::hypot(re, im);
  }
  double process(double x) {
    const double y = (x + _brightness * (x - _previous)) * _norm;
    _previous = x;
    return y;
  }

 private:
  double _brightness;
  double _norm = 1.0;
  double _previous = 0.0;
};

std::vector<float> stretched(const PcmBuffer& pcm, const VoiceVariation& variation) {
  soundtouch::SoundTouch touch;
  touch.setSampleRate(kSampleRate);
  touch.setChannels(1);
  touch.setPitchSemiTones(variation.pitchSemitones);
  touch.setTempo(variation.tempo);
  // Tuned for speech, as SoundTouch's documentation advises: short sequences keep the words crisp.
  touch.setSetting(SETTING_SEQUENCE_MS, 40);
  touch.setSetting(SETTING_SEEKWINDOW_MS, 15);
  touch.setSetting(SETTING_OVERLAP_MS, 8);
  std::vector<float> input(sampleCount(pcm));
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(sampleAt(pcm, i)) / 32768.0f;
  // Fed and drained a block at a time: SoundTouch's output buffer grows 4 KB at a time and copies itself
  // whole each time, so a clip taken out only at its end costs the square of its length. The samples are
  // the same either way.
  constexpr std::size_t kBlock = 4096;
  std::vector<float> output;
  output.reserve(static_cast<std::size_t>(static_cast<double>(input.size()) / variation.tempo) + kBlock);
  std::vector<float> block(kBlock);
  auto drain = [&] {
    while (const unsigned received = touch.receiveSamples(block.data(), static_cast<unsigned>(block.size()))) {
      output.insert(output.end(), block.begin(), block.begin() + received);
    }
  };
  for (std::size_t at = 0; at < input.size(); at += kBlock) {
    touch.putSamples(input.data() + at, static_cast<unsigned>(std::min(kBlock, input.size() - at)));
    drain();
  }
  touch.flush();
  drain();
  return output;
}

}  // namespace

PcmBuffer applyVoiceVariation(const PcmBuffer& pcm, const VoiceVariation& variation) {
  if (pcm.empty()) return pcm;
  const std::vector<float> voice = stretched(pcm, variation);
  Tilt tilt(variation.brightness);
  Biquad resonance = Biquad::peakingAt(variation.resonanceHz, variation.resonanceDb, 1.4);
  // Sized from the stretched voice, since tempo changes the length: 1.1 leaves about 10/11 of the
  // samples.
  PcmBuffer out(voice.size() * 2);
  for (std::size_t i = 0; i < voice.size(); ++i) {
    const double coloured = resonance.process(tilt.process(static_cast<double>(voice[i]) * 32768.0));
    setSample(out, i, clampToSample(coloured));
  }
  return out;
}

}  // namespace voxtrel::audio
