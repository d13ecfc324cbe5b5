// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "audio/audio_engine.h"
#include "audio/mixer/mixer.h"
#include "audio/mixer_output.h"
#include "async/event_loop.h"

namespace voxtrel::audio {

// The player's engine: our mixer, heard through an output that pulls it. Until the output opens (no sound
// card on a headless machine, audio disabled) it stays uninitialised and the player skips playback.
class MixerAudioEngine : public AudioEngine {
 public:
  using OutputFactory = std::function<std::unique_ptr<MixerOutput>(Mixer&)>;

  MixerAudioEngine(async::EventLoop& loop, const OutputFactory& makeOutput);
  ~MixerAudioEngine() override;

  // Opens the output; raises what the output raises when it cannot open.
  void initialize();
  // Closes the output on a worker, so a hanging driver cannot block the loop.
  [[nodiscard]] async::Task<void> deinitialize();

  [[nodiscard]] bool isInitialized() const override { return _initialized; }
  [[nodiscard]] std::unique_ptr<AudioSegment> createSegment(const PcmBuffer& pcm, bool fromAir) override;
  void setReceiverOn(bool on) override;
  [[nodiscard]] async::Task<bool> startNoiseBed(PcmBuffer pcm, double volume) override;
  [[nodiscard]] async::Task<void> stopNoiseBed() override;
  void fadeNoiseBedVolume(std::chrono::microseconds duration, double volume) override;
  void restOutput() override;
  // An output that cannot be had again leaves the engine uninitialised: the player then skips its sounds.
  void wakeOutput() override;

  [[nodiscard]] Mixer& mixer() { return _mixer; }
  [[nodiscard]] std::optional<VoiceHandle> bedVoice() const { return _bedVoice; }

 private:
  Mixer _mixer;
  std::unique_ptr<MixerOutput> _output;
  bool _initialized = false;
  std::optional<SourceId> _bedSource;
  std::optional<VoiceHandle> _bedVoice;
  // Moves on with every start and stop, so a start that finishes late knows it was overtaken.
  std::uint64_t _bedGeneration = 0;
};

}  // namespace voxtrel::audio
