// SPDX-License-Identifier: GPL-3.0-or-later
// The speech of the pile-up of the moment is kept within its weight: the buffers used longest ago go
// first, and those in use stay however long the run.
#include "contest_run/world/voiced_buffer_cache.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

std::shared_ptr<const audio::PcmBuffer> buffer(std::uint8_t fill, std::size_t bytes) {
  return std::make_shared<const audio::PcmBuffer>(bytes, fill);
}

VoicedBufferCache::Key keyOf(std::uint8_t fill) {
  return VoicedBufferCache::keyOf(audio::PcmBuffer(4, fill), audio::VoiceVariation{});
}

TEST(VoicedBufferCacheTest, TheBufferUsedLongestAgoGoesFirstAndTheWeightStaysWithinItsBound) {
  VoicedBufferCache cache(300);
  cache.keep(keyOf(1), buffer(1, 100));
  cache.keep(keyOf(2), buffer(2, 100));
  cache.keep(keyOf(3), buffer(3, 100));
  // The first caller calls again: his words are now the last used.
  ASSERT_NE(cache.find(keyOf(1)), nullptr);
  cache.keep(keyOf(4), buffer(4, 100));
  EXPECT_EQ(cache.find(keyOf(2)), nullptr);
  EXPECT_NE(cache.find(keyOf(1)), nullptr);
  EXPECT_NE(cache.find(keyOf(3)), nullptr);
  EXPECT_NE(cache.find(keyOf(4)), nullptr);
  EXPECT_EQ(cache.bytes(), 300U);
}

TEST(VoicedBufferCacheTest, AKeyKeptAgainKeepsItsBufferAndItsWeightOnce) {
  VoicedBufferCache cache(1000);
  const auto first = buffer(1, 100);
  cache.keep(keyOf(1), first);
  cache.keep(keyOf(1), buffer(9, 100));
  EXPECT_EQ(cache.find(keyOf(1)), first);
  EXPECT_EQ(cache.bytes(), 100U);
}

TEST(VoicedBufferCacheTest, ABufferHeavierThanTheBoundIsNotKept) {
  VoicedBufferCache cache(50);
  cache.keep(keyOf(1), buffer(1, 100));
  EXPECT_EQ(cache.find(keyOf(1)), nullptr);
  EXPECT_EQ(cache.bytes(), 0U);
}

TEST(VoicedBufferCacheTest, TheSameWordsInAnotherVoiceAreAnotherBuffer) {
  audio::VoiceVariation higher;
  higher.pitchSemitones = 2.0;
  EXPECT_NE(VoicedBufferCache::keyOf(audio::PcmBuffer(4, 1), higher),
            VoicedBufferCache::keyOf(audio::PcmBuffer(4, 1), audio::VoiceVariation{}));
  EXPECT_NE(VoicedBufferCache::keyOf(audio::PcmBuffer(4, 1), higher),
            VoicedBufferCache::keyOf(audio::PcmBuffer(4, 2), higher));
}

}  // namespace
}  // namespace voxtrel::contest_run
