// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "async/event_loop.h"

namespace voxtrel::testing {

// An engine that plays nothing and remembers everything: the segments it made (their first sample
// names them), the bed calls and the fades. Tests fire a segment's end themselves.
class FakeAudioEngine final : public audio::AudioEngine {
 public:
  struct Segment {
    audio::PcmBuffer pcm;
    bool started = false;
    bool stopped = false;
    bool disposed = false;
    bool fromAir = false;
    // Where it was last tuned to be heard from: a station's offset, none for any other segment.
    std::optional<double> offsetHz;
    std::function<void()> finished;
    async::Timer playing;
  };
  struct Fade {
    std::chrono::microseconds duration;
    double volume;
  };

  bool initialized = true;
  bool voiceAvailable = true;
  bool failNextCreate = false;
  // Makes every stop, dispose and fade throw, as a broken engine might.
  bool failStopsAndFades = false;
  // Each started segment ends by itself after its true length in virtual time, as a device would play it.
  bool playsInRealLength = false;
  std::vector<std::shared_ptr<Segment>> segments;
  std::vector<Fade> fades;
  bool receiverOn = false;
  int bedStarts = 0;
  int bedStops = 0;
  // A bed start waits here until the test lets it finish; null: it finishes at once.
  std::function<async::Task<void>()> bedStartGate;

  [[nodiscard]] bool isInitialized() const override { return initialized; }
  [[nodiscard]] std::unique_ptr<audio::AudioSegment> createSegment(const audio::PcmBuffer& pcm, bool fromAir) override;
  void setReceiverOn(bool on) override { receiverOn = on; }
  [[nodiscard]] async::Task<bool> startNoiseBed(audio::PcmBuffer pcm, double volume) override;
  [[nodiscard]] async::Task<void> stopNoiseBed() override;
  void fadeNoiseBedVolume(std::chrono::microseconds duration, double volume) override;

  // The first sample of each started segment, in start order.
  [[nodiscard]] std::vector<int> startedOrder() const;
  void finish(std::size_t index) {
    if (segments.at(index)->finished) segments.at(index)->finished();
  }

  bool bedPlaying = false;
  std::uint64_t bedGeneration = 0;

 private:
  void _stopBed();
};

}  // namespace voxtrel::testing
