// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace voxtrel {

// A small, fast generator with a fixed algorithm (PCG32, XSH-RR), so that a seed gives the same sequence
// with any compiler and standard library. Draws are written out here rather than taken from <random>,
// whose distributions differ between libraries.
class Pcg32 {
 public:
  explicit Pcg32(std::uint64_t seed);

  std::uint32_t nextUint32();
  // Uniform in 0..n-1 without modulo bias; n must be at least 1.
  std::uint32_t nextBelow(std::uint32_t n);
  // Uniform in [0, 1), 53 random bits.
  double nextDouble();
  // Uniform in [low, high): `low` plus the span times `nextDouble`.
  double nextBetween(double low, double high) { return low + (high - low) * nextDouble(); }

  // How many 32-bit values were drawn, and drawing that many more, so that a source can be brought back
  // to where it stood when something was rendered from it.
  [[nodiscard]] std::uint64_t draws() const { return _draws; }
  void skip(std::uint64_t count);

 private:
  std::uint64_t _state = 0;
  std::uint64_t _draws = 0;
};

// Four independent random sources derived from one session seed, one per concern, so that drawing for
// one (say, the audio) never shifts the sequence of another (the callers).
class SessionRandom {
 public:
  explicit SessionRandom(std::int64_t seed);

  // 0..n-1: choosing the caller and pile-up companions.
  int nextCallsignIndex(int n);
  // 1..n: every exchange draw.
  int nextExchange(int n);
  // 0..n-1: the letter style of a mixed-style callsign.
  int nextPhonicType(int n);
  // [0, 1): voice-band noise of the difficulty effects.
  double nextAudio();

  // Where the letter-style source stands, and setting a fresh one there.
  [[nodiscard]] std::uint64_t letterStyleDraws() const { return _phonic.draws(); }
  void skipLetterStyleDraws(std::uint64_t count) { _phonic.skip(count); }

  // The seed of a named source: the low 31 bits of the session seed, then h = (h * 31 + byte) mod 2^31
  // for each byte of the name; 0 becomes 1.
  [[nodiscard]] static std::int64_t _derive(std::int64_t seed, std::string_view name);

 private:
  Pcg32 _callsign;
  Pcg32 _exchange;
  Pcg32 _phonic;
  Pcg32 _audio;
};

}  // namespace voxtrel
