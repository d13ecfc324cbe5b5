#pragma once

#include <optional>

#include "audio/audio_engine.h"
#include "audio/mixer/mixer.h"
#include "audio/sdl_audio_device.h"
#include "platform/event_loop.h"

namespace voxtrel::audio {

// The player's engine: our mixer, heard through an SDL device. Without a device (a headless machine, or
// audio disabled) it stays uninitialised and the player skips playback.
class SdlAudioEngine final : public AudioEngine {
 public:
  explicit SdlAudioEngine(platform::EventLoop& loop);
  ~SdlAudioEngine() override;

  // Opens the device; raises `AudioDeviceError` when there is none.
  void initialize();
  // Closes the device on a worker, so a hanging driver cannot block the loop.
  [[nodiscard]] platform::Task<void> deinitialize();

  [[nodiscard]] bool isInitialized() const override { return _initialized; }
  [[nodiscard]] std::unique_ptr<AudioSegment> createSegment(const PcmBuffer& pcm) override;
  [[nodiscard]] platform::Task<bool> startNoiseBed(PcmBuffer pcm, double volume) override;
  [[nodiscard]] platform::Task<void> stopNoiseBed() override;
  void fadeNoiseBedVolume(std::chrono::microseconds duration, double volume) override;

  [[nodiscard]] Mixer& mixer() { return _mixer; }
  [[nodiscard]] std::optional<VoiceHandle> bedVoice() const { return _bedVoice; }

 private:
  Mixer _mixer;
  SdlAudioDevice _device{_mixer};
  bool _initialized = false;
  std::optional<SourceId> _bedSource;
  std::optional<VoiceHandle> _bedVoice;
  // Moves on with every start and stop, so a start that finishes late knows it was overtaken.
  std::uint64_t _bedGeneration = 0;
};

}  // namespace voxtrel::audio
