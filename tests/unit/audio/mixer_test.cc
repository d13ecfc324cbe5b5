// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/mixer/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/audio_measures.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::audio {
namespace {
using namespace std::chrono_literals;

class MixerTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  std::vector<std::int16_t> render(std::size_t samples) {
    std::vector<std::int16_t> out(samples);
    mixer.mix(out);
    return out;
  }

  Mixer mixer{loop};
};

TEST_F(MixerTest, LoopingSourceRepeatsWithoutAGap) {
  const auto clip = mixer.createClipSource({100, 200, 300});
  ASSERT_TRUE(mixer.play(clip, 1.0, true));
  EXPECT_EQ(render(7), (std::vector<std::int16_t>{100, 200, 300, 100, 200, 300, 100}));
  EXPECT_EQ(render(2), (std::vector<std::int16_t>{200, 300}));
}

TEST_F(MixerTest, VoicesSumAndTheSumIsLimited) {
  const auto a = mixer.createClipSource({1000, 30000, -30000});
  const auto b = mixer.createClipSource({500, 30000, -30000});
  (void)mixer.play(a, 1.0, false);
  (void)mixer.play(b, 0.5, false);
  EXPECT_EQ(render(3), (std::vector<std::int16_t>{1250, 32767, -32768}));
}

// The operator's own voice and the air both pass the SSB channel once a receiver is set; the air alone
// passes its AGC. Without one, voices are summed as they are.
TEST_F(MixerTest, AReceiverTakesTheLowsOutOfTheAirAndTheOwnVoice) {
  // A 100 Hz square wave: most of its energy is in its fundamental and third harmonic, below the channel.
  std::vector<std::int16_t> hum(3 * 8192);
  for (std::size_t i = 0; i < hum.size(); ++i) hum[i] = static_cast<std::int16_t>(i % 240 < 120 ? 8000 : -8000);
  const auto lowShare = [&](bool fromAir, bool receiver) {
    Mixer local{loop};
    if (receiver) local.setReceiver(std::make_unique<Receiver>());
    (void)local.play(local.createClipSource(hum), 1.0, false, fromAir);
    std::vector<std::int16_t> out(hum.size());
    local.mix(out);
    PcmBuffer pcm(out.size() * 2);
    for (std::size_t i = 0; i < out.size(); ++i) setSample(pcm, i, out[i]);
    return voxtrel::testing::energyShare(pcm, 0.0, 250.0);
  };
  for (const bool fromAir : {true, false}) {
    EXPECT_GT(lowShare(fromAir, false), 0.8) << fromAir;
    EXPECT_LT(lowShare(fromAir, true), 0.05) << fromAir;
  }
}

// While the operator transmits, the receiver is quiet, QRM and all: what is heard is his own voice alone,
// as without the air, and never at full scale however loud he is.
// A station off the receiver's frequency is heard at his offset, and a tuning moves him from the very
// next period the device takes.
TEST_F(MixerTest, AStationIsHeardAtHisOffsetAndMovesWithTheNextPeriod) {
  const PcmBuffer tone = voxtrel::testing::sine(1000.0, 8000.0, 2.0);
  std::vector<std::int16_t> samples(sampleCount(tone));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = sampleAt(tone, i);
  const auto station = mixer.play(mixer.createClipSource(samples), 1.0, false, true, 300.0);
  ASSERT_TRUE(station);
  const auto period = [&] {
    const auto out = render(8192);
    PcmBuffer pcm(out.size() * 2);
    for (std::size_t i = 0; i < out.size(); ++i) setSample(pcm, i, out[i]);
    return pcm;
  };
  (void)period();
  EXPECT_GT(voxtrel::testing::energyShare(period(), 1250.0, 1350.0), 0.95);
  mixer.setOffset(*station, -200.0);
  // The shifter's own few milliseconds of delay aside, the whole next period is at the new offset.
  (void)render(SidebandShifter::kDelay);
  EXPECT_GT(voxtrel::testing::energyShare(period(), 750.0, 850.0), 0.95);
}

TEST_F(MixerTest, TheReceiverIsQuietWhileTheOperatorTransmits) {
  std::vector<std::int16_t> tone(8192), qrm(8192);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    // A loud square wave: its fundamental alone, through the transmitter, outruns full scale.
    tone[i] = static_cast<std::int16_t>(i % 24 < 12 ? 32000 : -32000);
    qrm[i] = static_cast<std::int16_t>(20000 * std::sin(2 * M_PI * 700.0 * static_cast<double>(i) / 24000.0));
  }
  const auto heard = [&](bool withAir) {
    Mixer local{loop};
    local.setReceiver(std::make_unique<Receiver>());
    if (withAir) (void)local.play(local.createClipSource(qrm), 1.0, true, true);
    (void)local.play(local.createClipSource(tone), 1.0, false, false);
    std::vector<std::int16_t> out(tone.size());
    local.mix(out);
    return out;
  };
  const auto own = heard(false);
  EXPECT_EQ(heard(true), own) << "the air is not heard while he transmits";
  const auto loudest = std::ranges::max(own, {}, [](std::int16_t sample) { return std::abs(sample); });
  EXPECT_LT(std::abs(loudest), 32767);
  EXPECT_GT(std::abs(loudest), 16000) << "his voice is heard";
}

TEST_F(MixerTest, AnOutputThatComesTooLateCountsAsAnUnderrun) {
  std::vector<std::int16_t> out(256);
  auto at = Mixer::Clock::time_point{} + 1s;
  for (int call = 0; call < 10; ++call) {
    mixer.mixAt(out, at);
    at += 10ms;
  }
  EXPECT_EQ(mixer.underrunCount(), 0U);
  at += 15ms;
  mixer.mixAt(out, at);
  EXPECT_EQ(mixer.underrunCount(), 1U) << "25 ms after a buffer of 10.7 ms";
  mixer.mixAt(out, at + 11ms);
  EXPECT_EQ(mixer.underrunCount(), 1U);
}

TEST_F(MixerTest, AnOutputBackFromAPauseIsNotLate) {
  std::vector<std::int16_t> out(256);
  const auto at = Mixer::Clock::time_point{} + 1s;
  mixer.mixAt(out, at);
  mixer.outputPaused();
  mixer.mixAt(out, at + 5s);
  mixer.mixAt(out, at + 5s + 10ms);
  EXPECT_EQ(mixer.underrunCount(), 0U);
}

TEST_F(MixerTest, FadeReachesItsTargetInItsDuration) {
  const auto clip = mixer.createClipSource(std::vector<std::int16_t>(200, 10000));
  const auto voice = *mixer.play(clip, 1.0, true);
  mixer.fadeVolume(voice, 0.0, 1ms);  // 24 samples
  const auto out = render(30);
  EXPECT_GT(out[0], out[12]);
  EXPECT_GT(out[12], 0);
  EXPECT_EQ(out[24], 0);
  EXPECT_EQ(out[29], 0);
  EXPECT_EQ(mixer.volume(voice), 0.0);
}

TEST_F(MixerTest, StreamPlaysWhatIsAppendedAndReportsItsEndOnce) {
  const auto stream = mixer.createStreamSource();
  int finished = 0;
  auto subscription = mixer.onAllInstancesFinished(stream, [&] { ++finished; });
  const std::vector<std::int16_t> first{1, 2};
  mixer.appendToStream(stream, first);
  (void)mixer.play(stream, 1.0, false);
  EXPECT_EQ(render(4), (std::vector<std::int16_t>{1, 2, 0, 0}));  // waits for more data
  const std::vector<std::int16_t> second{3};
  mixer.appendToStream(stream, second);
  mixer.endStream(stream);
  EXPECT_EQ(render(3), (std::vector<std::int16_t>{3, 0, 0}));
  loop.runUntilIdle();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(mixer.activeVoiceCount(stream), 0U);
  (void)render(100);
  loop.runUntilIdle();
  EXPECT_EQ(finished, 1);
  EXPECT_THROW(mixer.appendToStream(stream, second), MixerError);
}

TEST_F(MixerTest, StaleHandlesAreHarmless) {
  const auto clip = mixer.createClipSource({7});
  const auto old = *mixer.play(clip, 1.0, false);
  (void)render(2);
  const auto fresh = *mixer.play(clip, 1.0, true);
  EXPECT_EQ(old.slot, fresh.slot);
  mixer.stop(old);
  mixer.fadeVolume(old, 0.0, 0ms);
  EXPECT_FALSE(mixer.volume(old).has_value());
  EXPECT_EQ(render(2), (std::vector<std::int16_t>{7, 7}));
  mixer.disposeSource(clip);
  EXPECT_EQ(render(1), (std::vector<std::int16_t>{0}));
  EXPECT_FALSE(mixer.play(clip, 1.0, false).has_value());
}

TEST_F(MixerTest, StoppingTheLastVoiceReportsTheEnd) {
  const auto clip = mixer.createClipSource(std::vector<std::int16_t>(100, 1));
  int finished = 0;
  auto subscription = mixer.onAllInstancesFinished(clip, [&] { ++finished; });
  const auto first = *mixer.play(clip, 1.0, false);
  const auto second = *mixer.play(clip, 1.0, false);
  mixer.stop(first);
  loop.runUntilIdle();
  EXPECT_EQ(finished, 0);
  mixer.stop(second);
  loop.runUntilIdle();
  EXPECT_EQ(finished, 1);
}

// More sources end between two loop turns than any fixed queue would hold: every end is still told,
// oldest source first.
TEST_F(MixerTest, EveryEndIsDeliveredHoweverManyPileUpBeforeTheLoopRuns) {
  std::vector<SourceId> told;
  std::vector<async::Subscription> subscriptions;
  for (int round = 0; round < 20; ++round) {
    std::vector<SourceId> sources;
    for (std::size_t i = 0; i < Mixer::kVoiceSlots; ++i) {
      const auto source = mixer.createClipSource({1});
      sources.push_back(source);
      subscriptions.push_back(mixer.onAllInstancesFinished(source, [&told, source] { told.push_back(source); }));
      ASSERT_TRUE(mixer.play(source, 1.0, false));
    }
    (void)render(2);
  }
  loop.runUntilIdle();
  ASSERT_EQ(told.size(), 20 * Mixer::kVoiceSlots);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
}

// The first sample of a source is told once, with the time of the device call that took it, and before
// the same call's end: a looping bed or a second voice of the source tells nothing more.
TEST_F(MixerTest, TheFirstSampleTakenIsToldOncePerSourceBeforeItsEnd) {
  std::vector<std::string> told;
  Mixer::Clock::time_point heardAt{};
  const auto shortClip = mixer.createClipSource({5});
  const auto bed = mixer.createClipSource({1, 2});
  auto first = mixer.onFirstSample(shortClip, [&](Mixer::Clock::time_point at) {
    told.push_back("short heard");
    heardAt = at;
  });
  auto end = mixer.onAllInstancesFinished(shortClip, [&] { told.push_back("short ended"); });
  auto bedFirst = mixer.onFirstSample(bed, [&](Mixer::Clock::time_point) { told.push_back("bed heard"); });
  (void)render(4);
  loop.runUntilIdle();
  EXPECT_TRUE(told.empty()) << "nothing played yet";

  ASSERT_TRUE(mixer.play(shortClip, 1.0, false));
  ASSERT_TRUE(mixer.play(bed, 1.0, true));
  const auto before = Mixer::Clock::now();
  (void)render(4);
  const auto after = Mixer::Clock::now();
  ASSERT_TRUE(mixer.play(bed, 1.0, true));
  (void)render(4);
  loop.runUntilIdle();
  EXPECT_EQ(told, (std::vector<std::string>{"short heard", "bed heard", "short ended"}));
  EXPECT_GE(heardAt, before);
  EXPECT_LE(heardAt, after);
}

TEST_F(MixerTest, AppendedSamplesJoinWhatIsPlaying) {
  const auto stream = mixer.createStreamSource();
  mixer.appendToStream(stream, std::vector<std::int16_t>{1, 2});
  ASSERT_TRUE(mixer.play(stream, 1.0, false));
  EXPECT_EQ(render(3), (std::vector<std::int16_t>{1, 2, 0}));
  mixer.appendToStream(stream, std::vector<std::int16_t>{3, 4});
  mixer.endStream(stream);
  EXPECT_EQ(render(3), (std::vector<std::int16_t>{3, 4, 0}));
  EXPECT_EQ(mixer.activeVoiceCount(stream), 0U);
}

}  // namespace
}  // namespace voxtrel::audio
