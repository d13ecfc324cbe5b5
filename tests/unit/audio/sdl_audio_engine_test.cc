// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "audio/audio_engine_startup.h"
#include "audio/audio_player.h"
#include "support/scoped_logger.h"
#include "training/training_profile.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::audio {
namespace {

PcmBuffer sine(double hz, double seconds) {
  const auto samples = static_cast<std::size_t>(seconds * kSampleRate);
  PcmBuffer pcm(samples * 2);
  for (std::size_t i = 0; i < samples; ++i) {
    setSample(pcm, i,
              static_cast<std::int16_t>(
                  std::lround(16000 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kSampleRate))));
  }
  return pcm;
}

// Energy of one frequency in a window of samples (Goertzel).
double power(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t length, double hz) {
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / kSampleRate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < from + length; ++i) {
    const double s = samples[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The engine started as start-up starts it, with the audio environment a test chooses.
class SdlAudioEngineTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  SdlAudioEngineTest() { env.unset("VOXTREL_DISABLE_AUDIO"); }

  // Runs the start-up step and gives back what it logged.
  std::string initialize() {
    logged.clear();
    voxtrel::testing::runTask(loop, initAudio(engine));
    return logged.text();
  }

  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::ScopedEnv env;
  SdlAudioEngine engine{loop};
};

// End to end through SDL's disk driver: what the player plays over the bed is exactly what a listener
// would hear, written to a file.
TEST_F(SdlAudioEngineTest, QueuedSegmentsReachTheDeviceInOrderOverTheBed) {
  voxtrel::testing::TempDir folder;
  const auto capture = folder / "device.raw";
  env.set("SDL_AUDIODRIVER", "disk").set("SDL_DISKAUDIOFILE", capture.string()).set("SDL_DISKAUDIODELAY", "1");
  const std::string log = initialize();
  ASSERT_TRUE(engine.isInitialized()) << log;
  {
    AudioPlayer player(engine);
    player.setTrainingProfile(std::make_unique<training::AudioTrainingEffects>(
        training::AudioTrainingProfile::fromDifficulty(3, training::TrainingDifficulty::beginner, 1.0)));
    voxtrel::testing::runTask(loop, player.startPlay());
    ASSERT_TRUE(loop.runUntil([&] { return engine.bedVoice().has_value(); }));
    player.addAudioData(sine(440, 0.5), {.isMyAudio = true});
    player.addAudioData(sine(1000, 0.5), {.isMyAudio = true});
    ASSERT_TRUE(loop.runUntil([&] { return player.isIdle(); }));
    player.stopPlay();
  }
  voxtrel::testing::runTask(loop, deinitAudio(engine));

  std::ifstream in(capture, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  constexpr std::size_t kWindow = 240;  // 10 ms
  std::size_t firstLow = 0, firstHigh = 0, lowWindows = 0, highWindows = 0;
  for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
    const double low = power(samples, at, kWindow, 440);
    const double high = power(samples, at, kWindow, 1000);
    if (low > 100 * high && low > 1e9) {
      if (lowWindows++ == 0) firstLow = at;
    } else if (high > 100 * low && high > 1e9) {
      if (highWindows++ == 0) firstHigh = at;
    }
  }
  EXPECT_GE(lowWindows, 45U);
  EXPECT_GE(highWindows, 45U);
  // The second starts once the first has played whole. The gap between them depends on how fast the loop
  // answers the first one's end, which the accelerated disk driver stretches on a busy machine, so only
  // the order and the full length are checked.
  EXPECT_GE(static_cast<double>(firstHigh) - static_cast<double>(firstLow), 0.49 * kSampleRate);
}

// SDL's threads that feed a playback device: while one runs, the program wakes for every buffer.
std::size_t playbackThreads() {
  std::size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.starts_with("SDLAudioP")) ++count;
  }
  return count;
}

// A real driver that needs no card: the device is let go while nothing is due and had again before the
// first sound of a run, which is still heard whole, its thread raised as far as the system lets it.
TEST_F(SdlAudioEngineTest, TheDeviceRestsWhileNothingIsDue) {
  env.set("SDL_AUDIODRIVER", "dummy");
  const std::string log = initialize();
  ASSERT_TRUE(engine.isInitialized()) << log;
  EXPECT_EQ(playbackThreads(), 0U) << "idle after start-up";
  {
    AudioPlayer player(engine);
    voxtrel::testing::runTask(loop, player.startPlay());
    EXPECT_EQ(playbackThreads(), 1U) << "awake as the run starts";
    EXPECT_NE(logged.text().find(R"(msg="audio thread priority" via=")"), std::string::npos)
        << "the log says what the thread feeding the card was granted: " << logged.text();
    player.addAudioData(sine(440, 0.1), {.isMyAudio = true});
    ASSERT_TRUE(loop.runUntil([&] { return player.isIdle(); }));
    player.stopPlay();
    EXPECT_EQ(playbackThreads(), 0U) << "idle again after the run";
    voxtrel::testing::runTask(loop, player.startPlay());
    player.addAudioData(sine(440, 0.1), {.isMyAudio = true});
    ASSERT_TRUE(loop.runUntil([&] { return player.isIdle(); }));
    player.stopPlay();
  }
  voxtrel::testing::runTask(loop, deinitAudio(engine));
}

TEST_F(SdlAudioEngineTest, WithoutAUsableDeviceTheEngineStaysOffAndSaysSo) {
  env.set("SDL_AUDIODRIVER", "no-such-driver");
  const std::string log = initialize();
  EXPECT_FALSE(engine.isInitialized());
  EXPECT_NE(log.find(R"(msg="SoLoud init failed, audio disabled")"), std::string::npos) << log;
  EXPECT_FALSE(voxtrel::testing::runTask(loop, engine.startNoiseBed(PcmBuffer(100, 1), 0.5)));
  voxtrel::testing::runTask(loop, deinitAudio(engine));
}

TEST_F(SdlAudioEngineTest, DisabledAudioSkipsTheEngine) {
  env.set("VOXTREL_DISABLE_AUDIO", "1");
  const std::string log = initialize();
  EXPECT_FALSE(engine.isInitialized());
  EXPECT_NE(log.find(R"(msg="SoLoud init skipped by environment" env="VOXTREL_DISABLE_AUDIO")"), std::string::npos);
}

}  // namespace
}  // namespace voxtrel::audio
