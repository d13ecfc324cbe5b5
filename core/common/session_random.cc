// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/session_random.h"

#include <stdexcept>

namespace voxtrel {
namespace {
// Produces repeatable random numbers: a 64-bit state steps by one multiply and one add, and each
// output is scrambled from the state before the step. SessionRandom builds four of these
// generators from one session seed and a source name apiece, and its drawing methods each use one
// of them. Changing a constant, a source name or the number of draws a method takes changes what
// existing seeds give.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
}  // namespace

// The count restarts after the two seeding steps, so that `draws` passed to `skip` on a fresh
// generator of the same seed lands on the same state.
Pcg32::Pcg32(std::uint64_t seed) {
  nextUint32();
  _state += seed;
  nextUint32();
  _draws = 0;
}

void Pcg32::skip(std::uint64_t count) {
  for (std::uint64_t k = 0; k < count; ++k) (void)nextUint32();
}

std::uint32_t Pcg32::nextUint32() {
  ++_draws;
  const std::uint64_t old = _state;
  _state = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rotation = static_cast<std::uint32_t>(old >> 59U);
  // The mask matters when rotation is 0: a shift by 32 would be undefined, while a shift by 0
  // leaves the value as it is.
  return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

std::uint32_t Pcg32::nextBelow(std::uint32_t n) {
  if (n == 0) throw std::invalid_argument("A random range must not be empty");
  // Rejects the few values above the largest multiple of n, so every result is equally likely.
  const std::uint32_t threshold = (0U - n) % n;
  for (;;) {
    const std::uint32_t value = nextUint32();
    // For n = 10 the threshold is 2^32 mod 10 = 6: values 0 to 5 are drawn again, so one call may
    // use several draws.
    if (value >= threshold) return value % n;
  }
}

double Pcg32::nextDouble() {
  const std::uint64_t high = nextUint32() >> 5U;  // 27 bits
  const std::uint64_t low = nextUint32() >> 6U;   // 26 bits
  return static_cast<double>((high << 26U) | low) * (1.0 / 9007199254740992.0);
}

std::int64_t SessionRandom::_derive(std::int64_t seed, std::string_view name) {
  std::int64_t hash = seed & 0x7FFFFFFF;
  for (unsigned char byte : name) hash = (hash * 31 + byte) % 0x80000000LL;
  return hash == 0 ? 1 : hash;
}

SessionRandom::SessionRandom(std::int64_t seed)
    : _callsign(static_cast<std::uint64_t>(_derive(seed, "callsign"))),
      _exchange(static_cast<std::uint64_t>(_derive(seed, "exchange"))),
      _phonic(static_cast<std::uint64_t>(_derive(seed, "phonic"))),
      _audio(static_cast<std::uint64_t>(_derive(seed, "audio"))) {}

int SessionRandom::nextCallsignIndex(int n) {
  return static_cast<int>(_callsign.nextBelow(static_cast<std::uint32_t>(n)));
}

int SessionRandom::nextExchange(int n) {
  return static_cast<int>(_exchange.nextBelow(static_cast<std::uint32_t>(n))) + 1;
}

int SessionRandom::nextPhonicType(int n) { return static_cast<int>(_phonic.nextBelow(static_cast<std::uint32_t>(n))); }

double SessionRandom::nextAudio() { return _audio.nextDouble(); }

}  // namespace voxtrel
