// SPDX-License-Identifier: GPL-3.0-or-later
// Audio synthesis against real time: the 8-second noise bed (made at every run start), the advanced
// difficulty effects on a 2-second clip (every caller clip), and one callsign spelled from the shipped
// clips (every caller).
#include <benchmark/benchmark.h>

#include "audio/audio_loader.h"
#include "audio/noise_bed.h"
#include "platform/file_asset_bundle.h"
#include "async/main_loop.h"
#include "support/run_task.h"
#include "training/training_profile.h"

namespace {
using namespace voxtrel;

// The seed goes up before each call, so every iteration generates a bed from a new seed, starting
// at 1.
void BM_NoiseBed8Seconds(benchmark::State& state) {
  std::int64_t seed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(audio::generateNoiseBedPcm(++seed, 0.7));
  // Seconds of audio made, divided by the measured time: 100 beds in 2 seconds would give 8 * 100
  // / 2 = 400.
  state.counters["x_real_time"] =
      benchmark::Counter(8.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NoiseBed8Seconds)->Unit(benchmark::kMillisecond);

void BM_AdvancedEffectsOn2SecondClip(benchmark::State& state) {
  audio::PcmBuffer clip(2 * 48000);
  for (std::size_t i = 0; i < audio::sampleCount(clip); ++i) {
    // A sawtooth from -10000 to 9999: i = 0 gives -10000, i = 541 gives 20017 % 20000 - 10000 =
    // -9983. The subtraction is unsigned and wraps below zero; the cast to 16 bits brings the
    // negative value back.
    audio::setSample(clip, i, static_cast<std::int16_t>((i * 37) % 20000 - 10000));
  }
  training::AudioTrainingEffects effects(
      training::AudioTrainingProfile::fromDifficulty(7, training::TrainingDifficulty::advanced, 1.0));
  for (auto _ : state) benchmark::DoNotOptimize(effects.apply(clip));
  state.counters["x_real_time"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AdvancedEffectsOn2SecondClip)->Unit(benchmark::kMillisecond);

void BM_SpellCallsignInAnAccent(benchmark::State& state) {
  async::VirtualEventLoop loop;
  async::ScopedMainLoop installed(loop);
  platform::FileAssetBundle assets(VOXTREL_ASSETS_DIR);
  // One loader serves all iterations, so whatever it keeps from the first spelling carries over to
  // the later ones.
  audio::AudioLoader loader(assets);
  for (auto _ : state) {
    benchmark::DoNotOptimize(voxtrel::testing::runTask(
        loop, loader.loadAudio("JP", audio::CallsignPayload{"JA1XYZ/P", audio::PhonicType::standard})));
  }
}
BENCHMARK(BM_SpellCallsignInAnAccent)->Unit(benchmark::kMillisecond);

}  // namespace
