// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/frequency_shift.h"

#include <gtest/gtest.h>

#include "support/audio_measures.h"

namespace voxtrel::audio {
namespace {

// A station a few hundred hertz off frequency: every component moves by the offset, up or down.
TEST(FrequencyShiftTest, ATonesMovesByTheOffsetAndKeepsItsLength) {
  struct Case {
    double hz;
    double offset;
  };
  for (const Case c : {Case{1000.0, 400.0}, Case{1000.0, -300.0}, Case{600.0, 550.0}}) {
    const PcmBuffer tone = voxtrel::testing::sine(c.hz, 8000.0, 1.0);
    const PcmBuffer shifted = shiftFrequency(tone, c.offset);
    EXPECT_EQ(shifted.size(), tone.size());
    const double target = c.hz + c.offset;
    EXPECT_GT(voxtrel::testing::energyShare(shifted, target - 40.0, target + 40.0), 0.95) << c.hz << " " << c.offset;
  }
}

}  // namespace
}  // namespace voxtrel::audio
