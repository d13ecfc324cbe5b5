// The operator's voice keyer end to end: a recording captured from the sound system (SDL's disk driver
// reading a file as the microphone), trimmed, levelled and stored; then the run speaks his messages from
// his recordings and the generated voice where he made none.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "contest_type/contest_registry.h"
#include "audio/sdl_audio_capture.h"
#include "support/audio_measures.h"
#include "support/pcm_fixtures.h"
#include "support/robot_operator.h"
#include "support/run_task.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {
using platform::LogicalKey;

audio::PcmBuffer joined(std::initializer_list<audio::PcmBuffer> parts) {
  audio::PcmBuffer all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

bool holds(const audio::PcmBuffer& pcm, const audio::PcmBuffer& part) {
  return std::search(pcm.begin(), pcm.end(), part.begin(), part.end()) != pcm.end();
}

TEST(MyVoiceCaptureTest, WhatTheMicrophoneHearsIsTrimmedLevelledAndStored) {
  voxtrel::testing::TempDir folder;
  // Half a second of silence, 0.6 s of a quiet voice, then silence: the microphone's file.
  const audio::PcmBuffer spoken = joined(
      {voxtrel::testing::tone(12000, 0), voxtrel::testing::sine(440, 2000, 0.6), voxtrel::testing::tone(24000, 0)});
  const auto input = folder.path() / "microphone.raw";
  std::ofstream(input, std::ios::binary)
      .write(reinterpret_cast<const char*>(spoken.data()), static_cast<std::streamsize>(spoken.size()));
  voxtrel::testing::ScopedEnv env;
  env.set("SDL_AUDIODRIVER", "disk");
  env.set("SDL_DISKAUDIOFILEIN", input.string());
  env.set("SDL_DISKAUDIOFILE", (folder.path() / "speaker.raw").string());

  audio::SdlAudioCapture capture;
  std::string reason;
  ASSERT_TRUE(capture.start(reason)) << reason;
  // The device delivers in real time: wait for the file to have been heard (a few seconds at most).
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (capture.heardSamples() < audio::sampleCount(spoken) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const audio::PcmBuffer heard = capture.stop();
  ASSERT_GE(audio::sampleCount(heard), audio::sampleCount(spoken));
  EXPECT_TRUE(std::equal(spoken.begin(), spoken.end(), heard.begin())) << "the file, sample for sample";

  const audio::PcmBuffer kept = audio::preparedRecording(heard);
  EXPECT_NEAR(audio::durationSeconds(kept), 0.66, 0.011) << "trimmed to the voice and a breath either side";
  audio::OperatorRecordings recordings(folder.path() / "voice");
  recordings.store("cq", kept);
  EXPECT_EQ(audio::OperatorRecordings(folder.path() / "voice").recording("cq"), kept);
}

TEST(MyVoiceCaptureTest, WithoutASoundSystemToRecordFromRecordingIsRefusedWithItsReason) {
  voxtrel::testing::ScopedEnv env;
  env.set("SDL_AUDIODRIVER", "no-such-driver");
  audio::SdlAudioCapture capture;
  std::string reason;
  EXPECT_FALSE(capture.start(reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(capture.isRecording());
  EXPECT_TRUE(capture.stop().empty());
}

class MyVoiceRunTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  voxtrel::testing::RobotOperator robot{loop};
};

TEST_F(MyVoiceRunTest, HisMessagesComeFromHisRecordingsAndTheRestFromTheGeneratedVoice) {
  const audio::PcmBuffer cq = voxtrel::testing::sine(600, 9000, 0.4);
  const audio::PcmBuffer exchange = voxtrel::testing::sine(700, 9000, 0.3);
  robot.engine.operatorRecordings().store("cq", cq);
  robot.engine.operatorRecordings().store("exchange", exchange);
  robot.startRun({.contest = contest_type::ContestRegistry::byId("CQ-WPX"), .seed = 5});
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));

  robot.keyboard.tap(LogicalKey::f1);
  ASSERT_TRUE(robot.waitUntil([&] { return robot.player.isIdle(); }));
  const auto mine = [&] {
    for (auto segment = robot.audioEngine.segments.rbegin(); segment != robot.audioEngine.segments.rend(); ++segment)
      if (!(*segment)->fromAir) return (*segment)->pcm;
    return audio::PcmBuffer{};
  };
  EXPECT_EQ(mine(), cq) << "his CQ, his call in it";

  // Not recorded: NIL in the generated voice.
  robot.keyboard.tap(LogicalKey::f8);
  ASSERT_TRUE(robot.waitUntil([&] { return robot.player.isIdle(); }));
  const audio::PcmBuffer generatedNil =
      voxtrel::testing::runTask(loop, robot.audioLoader.loadAudio("Global", audio::CommonPayload{"NO_COPY.wav"}));
  EXPECT_EQ(mine(), generatedNil);

  // The report: the copied call spelled, then his recorded exchange phrase.
  robot.input.hisCall = robot.answers.back().call;
  robot.keyboard.tap(LogicalKey::enter);
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitMyExchange); }));
  bool reported = false;
  for (const auto& segment : robot.audioEngine.segments)
    reported = reported || (!segment->fromAir && holds(segment->pcm, exchange));
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace voxtrel::contest_run
