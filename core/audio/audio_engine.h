// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "audio/pcm.h"
#include "async/subscription.h"
#include "async/task.h"

namespace voxtrel::audio {

// One voice segment queued by the player: played once, reporting its end.
class AudioSegment {
 public:
  virtual ~AudioSegment() = default;
  // Plays the segment once at the engine's default volume; may raise.
  virtual void start() = 0;
  virtual void stop() = 0;
  // Releases the segment's source; its voice (if any) ends with it.
  virtual void dispose() = 0;
  [[nodiscard]] virtual bool hasVoice() const = 0;
  // Heard as a station `hz` off the receiver's frequency, from its start, or from now on when it plays;
  // an engine that cannot shift a voice plays it as it is.
  virtual void setOffsetHz(double /*hz*/) {}
  // Called on the loop when the segment's playback has ended.
  [[nodiscard]] virtual async::Subscription onFinished(std::function<void()> listener) = 0;
  // Called on the loop once the output has taken the segment's first sample, with the time it did. An
  // engine that cannot tell never calls it.
  [[nodiscard]] virtual async::Subscription onFirstSample(
      std::function<void(std::chrono::steady_clock::time_point)> /*listener*/) {
    return {};
  }
};

// What the player needs of an audio engine.
class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  [[nodiscard]] virtual bool isInitialized() const = 0;
  // A segment holding the whole PCM buffer; one `fromAir` is heard through the receiver while it is on.
  // May raise.
  [[nodiscard]] virtual std::unique_ptr<AudioSegment> createSegment(const PcmBuffer& pcm, bool fromAir) = 0;
  // Puts a fresh SSB receiver between the air (callers, the noise bed, other stations) and the output, or
  // takes it away.
  virtual void setReceiverOn(bool on) = 0;
  // Replaces the looping noise bed; false when it could not be started or was overtaken by a stop.
  [[nodiscard]] virtual async::Task<bool> startNoiseBed(PcmBuffer pcm, double volume) = 0;
  [[nodiscard]] virtual async::Task<void> stopNoiseBed() = 0;
  virtual void fadeNoiseBedVolume(std::chrono::microseconds duration, double volume) = 0;
  // Nothing will sound until `wakeOutput`: the device may rest. Waking it comes before the first sound.
  virtual void restOutput() {}
  virtual void wakeOutput() {}
};

}  // namespace voxtrel::audio
