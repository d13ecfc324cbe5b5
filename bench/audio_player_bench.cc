// SPDX-License-Identifier: GPL-3.0-or-later
// Playback costs: mixing the noise bed plus one voice (the audio thread's steady work while a run plays),
// and queueing a caller's 2-second clip on an idle player at the advanced difficulty (the work between a
// key press and the first sample reaching the device; the device then takes it at its next callback,
// within one buffer of 512 frames, 21.3 ms).
#include <benchmark/benchmark.h>

#include "audio/mixer/mixer.h"
#include "audio/noise_bed.h"
#include "audio/sdl_audio_engine.h"
#include "async/main_loop.h"
#include "async/virtual_event_loop.h"
#include "training/training_profile.h"

namespace {
using namespace voxtrel;

void BM_MixBedAndOneVoice(benchmark::State& state) {
  async::VirtualEventLoop loop;
  audio::Mixer mixer(loop);
  const auto bed = mixer.createClipSource(audio::toSamples(audio::generateNoiseBedPcm(1, 0.3)));
  (void)mixer.play(bed, 0.22, true);
  const auto voice = mixer.createClipSource(std::vector<std::int16_t>(24000 * 60, 1234));
  (void)mixer.play(voice, 1.0, true);
  std::vector<std::int16_t> buffer(512);
  for (auto _ : state) {
    mixer.mix(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  // Each call mixes 512 samples, 21.3 ms of audio.
  state.counters["x_real_time"] =
      benchmark::Counter(512.0 / 24000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBedAndOneVoice);

void BM_QueueCallerClipOnIdlePlayer(benchmark::State& state) {
  async::VirtualEventLoop loop;
  async::ScopedMainLoop installed(loop);
  audio::SdlAudioEngine engine(loop);
  audio::PcmBuffer clip(48000 * 2);
  for (std::size_t i = 0; i < audio::sampleCount(clip); ++i)
    audio::setSample(clip, i, static_cast<std::int16_t>(i % 3000));
  // A benchmark machine may have no sound card, so the player's steps for a caller clip are timed
  // directly: the difficulty effects, the stream segment, and the voice entering the mixer.
  training::AudioTrainingEffects effects(
      training::AudioTrainingProfile::fromDifficulty(1, training::TrainingDifficulty::advanced, 1.0));
  for (auto _ : state) {
    auto processed = effects.apply(clip);
    auto segment = engine.createSegment(processed, true);
    segment->start();
    state.PauseTiming();
    segment->dispose();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QueueCallerClipOnIdlePlayer)->Unit(benchmark::kMillisecond);

}  // namespace
