// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/audio_player.h"

#include <gtest/gtest.h>

#include "support/scoped_logger.h"
#include "training/training_profile.h"
#include "error_handling.h"
#include "support/fake_audio_engine.h"
#include "support/pcm_fixtures.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::audio {
namespace {
using namespace std::chrono_literals;
using voxtrel::testing::FakeAudioEngine;
using voxtrel::testing::runTask;
using voxtrel::testing::tone;

// Drives the player against a fake engine that records every segment, fade and bed start, with
// time taken from the virtual loop. Queued segments play one at a time, and the next starts when
// the test calls finish() on the current one or the watchdog gives up on it. Stations played
// alongside skip that queue. The player takes audio only between startPlay() and stopPlay(), so
// most tests begin with start(). Switches on the engine make it fail in chosen ways, and the log
// and the list of segments show how the player coped.
std::unique_ptr<PlaybackEffects> standardEffects() {
  return std::make_unique<training::AudioTrainingEffects>(
      training::AudioTrainingProfile::fromDifficulty(5, training::TrainingDifficulty::standard, 1.0));
}

class AudioPlayerTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // The second step lets work that startPlay() leaves on the loop, such as starting the noise bed,
  // settle before audio is queued.
  void start() {
    runTask(loop, player.startPlay());
    loop.runUntilIdle();
  }

  voxtrel::testing::ScopedLogger logged;
  // Stands before player, which is constructed from it.
  FakeAudioEngine engine;
  AudioPlayer player{engine};
};

TEST_F(AudioPlayerTest, SegmentsPlayOneAfterAnotherInOrder) {
  start();
  for (std::int16_t id : {std::int16_t{1}, std::int16_t{2}, std::int16_t{3}})
    player.addAudioData(tone(2400, id), {.isMyAudio = true});
  // Only the first tone has reached the engine; the other two wait in the player's queue.
  EXPECT_EQ(engine.startedOrder(), std::vector<int>{1});
  EXPECT_FALSE(player.isIdle());
  // The argument is the segment's index in creation order, not the id in its tone, so 0 here ends
  // tone 1.
  engine.finish(0);
  EXPECT_EQ(engine.startedOrder(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(engine.segments[0]->disposed);
  engine.finish(1);
  engine.finish(2);
  EXPECT_EQ(engine.startedOrder(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(player.isIdle());
}

TEST_F(AudioPlayerTest, ResetStopsAtOnceAndALateEndStartsNothingExtra) {
  start();
  player.addAudioData(tone(2400, 1), {.isMyAudio = true});
  player.addAudioData(tone(2400, 2), {.isMyAudio = true});
  player.addAudioData(tone(2400, 3), {.isMyAudio = true, .isResetCurrentStream = true});
  EXPECT_TRUE(engine.segments[0]->stopped);
  EXPECT_TRUE(engine.segments[0]->disposed);
  // The reset drops the waiting tone 2 as well as stopping tone 1, so 2 never starts.
  EXPECT_EQ(engine.startedOrder(), (std::vector<int>{1, 3}));
  // The first segment's end arrives late, after the reset: it must not end the new segment.
  auto late = engine.segments[0];
  player.addAudioData(tone(2400, 4), {.isMyAudio = true});
  // Tone 4 waits behind tone 3. A third segment here would mean that the old one had moved the
  // queue on.
  EXPECT_EQ(engine.segments.size(), 2U);
  // The player has let go of the old segment's end callback, so an end arriving late has nothing
  // to call.
  EXPECT_EQ(late->finished, nullptr);
  EXPECT_FALSE(engine.segments[1]->disposed);
}

// Another station on the air (QRM) is heard at once under whatever plays, without holding up the queue;
// callers are from the air too, the operator's own voice is not; a reset silences the station.
TEST_F(AudioPlayerTest, AStationAlongsidePlaysAtOnceAndAResetSilencesIt) {
  start();
  player.addAudioData(tone(2400, 1), {.isMyAudio = true});
  player.playAlongside(tone(2400, 9));
  player.addAudioData(tone(2400, 2));
  // Tone 9 starts over tone 1 although tone 2 is still waiting its turn.
  EXPECT_EQ(engine.startedOrder(), (std::vector<int>{1, 9}));
  EXPECT_FALSE(engine.segments[0]->fromAir);
  EXPECT_TRUE(engine.segments[1]->fromAir);
  // Ending tone 1 brings in tone 2 as the third segment, after the station alongside, hence index
  // 2 in the next check.
  engine.finish(0);
  EXPECT_TRUE(engine.segments[2]->fromAir);
  player.reset();
  EXPECT_TRUE(engine.segments[1]->stopped);
  EXPECT_TRUE(engine.segments[1]->disposed);
  player.stopPlay();
  player.playAlongside(tone(2400, 8));
  // The count stays at three, those for tones 1, 9 and 2; tone 8 is discarded, not kept for a
  // later start.
  EXPECT_EQ(engine.segments.size(), 3U) << "nothing plays alongside a stopped player";
}

// On the whole band each station is heard at his offset from the frequency tuned, the one queued and those
// alongside alike, and every tuning moves them all; the operator's own voice and stations of no frequency
// stay as they are.
TEST_F(AudioPlayerTest, StationsAreHeardAtTheirOffsetsAndATuningMovesThemAll) {
  start();
  player.tuneTo(14'200'000);
  player.addAudioData(tone(2400, 1), {.stationHz = 14'200'300});
  player.playAlongside(tone(2400, 2), {.stationHz = 14'198'500});
  player.playAlongside(tone(2400, 3));
  // The offset is the station's frequency less the tuned one: 14,200,300 - 14,200,000 = 300, and
  // for the other station 14,198,500 - 14,200,000 = -1,500.
  EXPECT_EQ(engine.segments[0]->offsetHz, 300.0);
  EXPECT_EQ(engine.segments[1]->offsetHz, -1'500.0);
  player.tuneTo(14'199'000);
  // Tuning 1,000 Hz lower raises each offset by 1,000, on segments that are already playing.
  EXPECT_EQ(engine.segments[0]->offsetHz, 1'300.0);
  EXPECT_EQ(engine.segments[1]->offsetHz, -500.0);
  EXPECT_EQ(engine.segments[2]->offsetHz, std::nullopt);
  player.addAudioData(tone(2400, 4), {.isMyAudio = true});
  // The operator's tone waits in the queue until this end, and then becomes the fourth segment.
  engine.finish(0);
  EXPECT_EQ(engine.segments[3]->offsetHz, std::nullopt);
}

TEST_F(AudioPlayerTest, TheReceiverComesWithTheRunsEffects) {
  player.setTrainingProfile(std::make_unique<training::AudioTrainingEffects>(
      training::AudioTrainingProfile::fromDifficulty(5, training::TrainingDifficulty::standard, 1.0, true)));
  // The last argument of the profile asks for the receiver. The engine follows as soon as the
  // profile is set, without the player having been started.
  EXPECT_TRUE(engine.receiverOn);
  player.setTrainingProfile(standardEffects());
  EXPECT_FALSE(engine.receiverOn);
}

TEST_F(AudioPlayerTest, WatchdogEndsASegmentWhoseEndNeverComes) {
  start();
  player.addAudioData(tone(48000, 1), {.isMyAudio = true});  // 2 seconds
  player.addAudioData(tone(2400, 2), {.isMyAudio = true});
  // The limit for this 2 s clip is 5 s, 3 s past its estimated length. One millisecond short of it
  // nothing has changed; the next one ends the segment as finish() would and starts tone 2.
  loop.advance(4999ms);
  EXPECT_EQ(engine.startedOrder(), std::vector<int>{1});
  loop.advance(1ms);
  EXPECT_EQ(engine.startedOrder(), (std::vector<int>{1, 2}));
  // 48,000 samples at 24,000 a second give the 2 s.
  EXPECT_EQ(AudioPlayer::_defaultEstimateDuration(tone(48000, 0)), 2s);
}

TEST_F(AudioPlayerTest, StoppedPlayerDropsAudio) {
  player.addAudioData(tone(2400, 1));
  EXPECT_TRUE(engine.segments.empty());
  // Starting does not bring back what was offered earlier: the tone above was dropped, not stored.
  start();
  // Empty audio makes no segment even while the player runs.
  player.addAudioData({});
  EXPECT_TRUE(engine.segments.empty());
  player.stopPlay();
  player.addAudioData(tone(2400, 1));
  EXPECT_TRUE(engine.segments.empty());
}

TEST_F(AudioPlayerTest, WithoutAnEngineEverySegmentIsDroppedAndLogged) {
  // Set before start(), so the bed is refused as well as the segments. Starting the player does
  // not fail for it.
  engine.initialized = false;
  player.setTrainingProfile(standardEffects());
  start();
  player.addAudioData(tone(2400, 1));
  player.addAudioData(tone(2400, 2));
  const std::string out = logged.text();
  EXPECT_TRUE(engine.segments.empty());
  EXPECT_EQ(engine.bedStarts, 0);
  // A dropped segment must not count as playing, or the queue would wait for an end that cannot
  // come.
  EXPECT_TRUE(player.isIdle());
  EXPECT_NE(out.find(R"(WARN  audio.playermsg="audio engine not initialized, dropping segment")"), std::string::npos);
}

TEST_F(AudioPlayerTest, FailedAndVoicelessSegmentsAreSkipped) {
  start();
  // The two failures differ: tone 1 never becomes a segment, while tone 2 is created but gets no
  // voice when it is started.
  engine.failNextCreate = true;
  player.addAudioData(tone(2400, 1), {.isMyAudio = true});
  engine.voiceAvailable = false;
  player.addAudioData(tone(2400, 2), {.isMyAudio = true});
  engine.voiceAvailable = true;
  player.addAudioData(tone(2400, 3), {.isMyAudio = true});
  const std::string out = logged.text();
  EXPECT_NE(out.find(R"(msg="failed to queue audio segment")"), std::string::npos);
  EXPECT_NE(out.find(R"(msg="audio voice could not be allocated, skipping segment")"), std::string::npos);
  // Tone 2 is listed because its start was attempted. Tone 3 follows without any finish(), so
  // neither failure holds up the queue.
  EXPECT_EQ(engine.startedOrder(), (std::vector<int>{2, 3}));
  EXPECT_TRUE(player.hasActiveSegment());
}

TEST_F(AudioPlayerTest, BedDucksForEachVoiceAndComesBack) {
  player.setTrainingProfile(standardEffects());
  start();
  EXPECT_TRUE(engine.bedPlaying);
  const double bed = training::parameters(training::TrainingDifficulty::standard).noiseBedVolume;
  // Starting the bed may have left fades of its own; clearing them makes the count below refer to
  // the duck alone.
  engine.fades.clear();
  player.addAudioData(tone(2400, 1), {.isMyAudio = true});
  ASSERT_EQ(engine.fades.size(), 1U);
  EXPECT_EQ(engine.fades[0].duration, 30ms);
  // Under the operator's own voice the bed goes fully silent, and does so quickly. It returns more
  // slowly, over 350 ms, once the voice ends.
  EXPECT_EQ(engine.fades[0].volume, 0.0);
  engine.finish(0);
  EXPECT_EQ(engine.fades.back().duration, 350ms);
  EXPECT_EQ(engine.fades.back().volume, bed);
  // A caller comes through the noise, so the bed is only lowered, to 45 % of its volume.
  player.addAudioData(tone(2400, 2));
  EXPECT_DOUBLE_EQ(engine.fades.back().volume, bed * 0.45);
}

TEST_F(AudioPlayerTest, EffectsApplyToCallersOnly) {
  player.setTrainingProfile(standardEffects());
  start();
  player.addAudioData(tone(24000, 1000), {.isMyAudio = true});
  engine.finish(0);
  player.addAudioData(tone(24000, 1000));
  // The operator's own audio reaches the engine byte for byte, while the same tone from a caller
  // is shortened: 24,000 / 1.08 = 22,222 samples.
  EXPECT_EQ(engine.segments[0]->pcm, tone(24000, 1000));
  // Standard difficulty speeds callers up by 8 %.
  EXPECT_EQ(sampleCount(engine.segments[1]->pcm), 22222U);
}

TEST_F(AudioPlayerTest, StopDuringABedStartDiscardsThatStart) {
  bool released = false;
  // Keeps the bed start pending until released is set, looking again every 10 ms of virtual time.
  engine.bedStartGate = [&]() -> async::Task<void> {
    while (!released) co_await async::sleep(10ms);
  };
  player.setTrainingProfile(standardEffects());
  // Returns although the gate is shut, so starting the player does not wait for the bed.
  runTask(loop, player.startPlay());
  EXPECT_EQ(engine.bedStarts, 1);
  player.stopPlay();
  // The pending start now completes for a player that has already stopped. 20 ms covers the next
  // look at the gate, and the bed must not be left playing.
  released = true;
  loop.advance(20ms);
  EXPECT_FALSE(engine.bedPlaying);
}

TEST_F(AudioPlayerTest, AFailedBedStartIsRetriedAtTheNextPump) {
  player.setTrainingProfile(standardEffects());
  engine.initialized = false;
  start();
  EXPECT_EQ(engine.bedStarts, 0);
  engine.initialized = true;
  // New audio pumps the queue, and the pump tries again for the bed that is wanted but not
  // playing.
  player.addAudioData(tone(2400, 1));
  loop.runUntilIdle();
  EXPECT_EQ(engine.bedStarts, 1);
  EXPECT_TRUE(engine.bedPlaying);
  // Without a profile no bed is wanted, so a running one is stopped while the player itself goes
  // on.
  player.setTrainingProfile(nullptr);
  loop.runUntilIdle();
  EXPECT_FALSE(engine.bedPlaying);
}

// A broken engine's stop, dispose, fade and bed stop change nothing the operator hears: the next caller
// still plays and nothing reaches crash capture.
TEST_F(AudioPlayerTest, FailingStopsDisposesAndFadesAreIgnored) {
  std::vector<std::string> uncaught;
  setUncaughtErrorHandler([&](std::exception_ptr error) { uncaught.push_back(describeError(error)); });
  player.setTrainingProfile(standardEffects());
  start();
  // Switched on only after start(), so the bed is already up and its later stop is among the calls
  // that fail.
  engine.failStopsAndFades = true;
  player.addAudioData(tone(2400, 1), {.isMyAudio = true});
  // The reset has to stop and dispose of tone 1, both of which fail here, and tone 2 must start
  // all the same.
  player.addAudioData(tone(2400, 2), {.isMyAudio = true, .isResetCurrentStream = true});
  EXPECT_EQ(engine.startedOrder(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(player.hasActiveSegment());
  engine.finish(1);
  EXPECT_TRUE(player.isIdle());
  player.setTrainingProfile(nullptr);
  player.stopPlay();
  // Errors from work left on the loop would surface only here, so it is drained before the list is
  // checked.
  loop.runUntilIdle();
  EXPECT_TRUE(uncaught.empty()) << uncaught.front();
  EXPECT_TRUE(player.isStopped());
}

}  // namespace
}  // namespace voxtrel::audio
