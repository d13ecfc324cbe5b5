// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/session_random.h"

#include <gtest/gtest.h>

namespace voxtrel {
namespace {

TEST(SessionRandomTest, DerivedSeeds) {
  EXPECT_EQ(SessionRandom::_derive(0, "audio"), 93166550);
  // Only the low 31 bits of the session seed count.
  EXPECT_EQ(SessionRandom::_derive(0x80000000LL + 5, "phonic"), SessionRandom::_derive(5, "phonic"));
  EXPECT_EQ(SessionRandom::_derive(0, ""), 1);
}

// The first draws for seed 42 are part of what makes a stored run replayable: they must never change.
TEST(SessionRandomTest, FirstDrawsArePinned) {
  SessionRandom random(42);
  std::vector<int> callsigns, exchanges, phonics;
  for (int i = 0; i < 4; ++i) callsigns.push_back(random.nextCallsignIndex(5000));
  for (int i = 0; i < 4; ++i) exchanges.push_back(random.nextExchange(40));
  for (int i = 0; i < 4; ++i) phonics.push_back(random.nextPhonicType(3));
  const double audio = random.nextAudio();
  EXPECT_EQ(callsigns, (std::vector<int>{1515, 3499, 1065, 1732}));
  EXPECT_EQ(exchanges, (std::vector<int>{40, 25, 40, 2}));
  EXPECT_EQ(phonics, (std::vector<int>{0, 2, 1, 2}));
  EXPECT_DOUBLE_EQ(audio, 0.25707997177718978);
}

TEST(SessionRandomTest, SourcesAreIndependentAndInRange) {
  SessionRandom a(7);
  SessionRandom b(7);
  for (int i = 0; i < 100; ++i) (void)a.nextAudio();
  for (int i = 0; i < 1000; ++i) {
    const int exchange = a.nextExchange(3);
    EXPECT_EQ(exchange, b.nextExchange(3));
    EXPECT_GE(exchange, 1);
    EXPECT_LE(exchange, 3);
    const double audio = b.nextAudio();
    EXPECT_GE(audio, 0.0);
    EXPECT_LT(audio, 1.0);
  }
}

}  // namespace
}  // namespace voxtrel
