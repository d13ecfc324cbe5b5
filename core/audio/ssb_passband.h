// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace voxtrel::audio {

// One second-order IIR section, direct form I, at the program's sample rate.
class Biquad {
 public:
  Biquad(double b0, double b1, double b2, double a1, double a2) : _b0(b0), _b1(b1), _b2(b2), _a1(a1), _a2(a2) {}

  // The receiver passband's edges: a low-pass at 2,700 Hz with the given Q, a high-pass at 300 Hz.
  [[nodiscard]] static Biquad lowPass(double q);
  [[nodiscard]] static Biquad highPass();
  // Any edge, for the sections of a steeper filter.
  [[nodiscard]] static Biquad lowPassAt(double hz, double q);
  [[nodiscard]] static Biquad highPassAt(double hz, double q);
  // A peaking section (the audio EQ cookbook's): `db` of gain around `hz`.
  [[nodiscard]] static Biquad peakingAt(double hz, double db, double q);

  struct Coefficients {
    double b0, b1, b2, a1, a2;
  };
  [[nodiscard]] Coefficients coefficients() const { return {_b0, _b1, _b2, _a1, _a2}; }

  double process(double x) {
    const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
    _x2 = _x1;
    _x1 = x;
    _y2 = _y1;
    _y1 = y;
    return y;
  }

 private:
  double _b0, _b1, _b2, _a1, _a2;
  double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// The 300–2,700 Hz passband of an SSB receiver: a high-pass and a fourth-order Butterworth low-pass, with
// a gain calibrated once so that shaped uniform noise keeps the level of band-limited noise.
class SsbNoiseShaper {
 public:
  SsbNoiseShaper();

  // The input through the three sections, without the gain.
  double _filter(double x) { return _lowPass2.process(_lowPass1.process(_highPass.process(x))); }
  [[nodiscard]] double gain() const { return _gain; }

 private:
  void _calibrate();

  Biquad _highPass = Biquad::highPass();
  Biquad _lowPass1 = Biquad::lowPass(0.5411961);
  Biquad _lowPass2 = Biquad::lowPass(1.30656296);
  double _gain = 1.0;
};

}  // namespace voxtrel::audio
