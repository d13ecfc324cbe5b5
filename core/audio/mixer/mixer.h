// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "audio/mixer/voice_handle.h"
#include "audio/receiver.h"
#include "audio/sideband_shifter.h"
#include "async/event_loop.h"
#include "async/listener_list.h"
#include "async/subscription.h"

namespace voxtrel::audio {

// A mixer call that cannot be carried out (an unknown source, a stream past its limit).
class MixerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Our own mixer: sources of 16-bit mono samples at 24,000 Hz (streams that are appended to, or fully
// loaded clips), voices that play them once or looping at a volume, per-voice linear fades evaluated
// sample by sample, and an "all instances finished" event per source delivered on the loop.
//
// `mix` runs on the audio thread. It takes the one lock that guards the source and voice tables, and
// neither allocates nor logs; ended and first-heard sources are handed to the loop through a pre-built
// wakeup. The loop
// prepares samples outside that lock and only publishes them under it, so the audio thread never waits
// for a copy.
class Mixer {
 public:
  static constexpr std::size_t kVoiceSlots = 32;
  static constexpr std::size_t kStreamLimitBytes = 104'857'600;

  explicit Mixer(async::EventLoop& loop);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  ~Mixer();

  [[nodiscard]] SourceId createStreamSource();
  void appendToStream(SourceId source, std::span<const std::int16_t> samples);
  // Playback ends after the last appended sample instead of waiting for more.
  void endStream(SourceId source);
  [[nodiscard]] SourceId createClipSource(std::vector<std::int16_t> samples);
  // Stops the source's voices (without a finished event) and frees it; later handles are stale.
  void disposeSource(SourceId source);

  // Absent when the source is unknown or every voice slot is taken. A voice `fromAir` is heard through the
  // receiver while one is set.
  // A voice with an `offsetHz` is a station heard that far off the receiver's frequency (Sideband
  // shifter): his voice moves by it, and `setOffset` moves it again from the next sample mixed.
  [[nodiscard]] std::optional<VoiceHandle> play(SourceId source, double volume, bool looping, bool fromAir = false,
                                                std::optional<double> offsetHz = std::nullopt);
  // Nothing for a voice played without an offset.
  void setOffset(VoiceHandle voice, double offsetHz);
  // Everything from the air passes this receiver from now on, and the operator's own voice the SSB channel
  // he transmits through; none: every voice is summed as it is.
  void setReceiver(std::unique_ptr<Receiver> receiver);
  void stop(VoiceHandle voice);
  void fadeVolume(VoiceHandle voice, double target, std::chrono::microseconds duration);
  [[nodiscard]] std::optional<double> volume(VoiceHandle voice) const;
  [[nodiscard]] std::size_t activeVoiceCount(SourceId source) const;

  // Called on the loop each time the last voice of the source has ended (played out or stopped).
  [[nodiscard]] async::Subscription onAllInstancesFinished(SourceId source, std::function<void()> listener);
  // Called on the loop once the device has taken the source's first sample, with the time the device's
  // callback that took it began: when the sound left the program.
  using Clock = std::chrono::steady_clock;
  [[nodiscard]] async::Subscription onFirstSample(SourceId source, std::function<void(Clock::time_point)> listener);

  // Fills `out` with the sum of every active voice, limited to the 16-bit range.
  void mix(std::span<std::int16_t> out) noexcept { mixAt(out, Clock::now()); }
  // The same, called by the output at `now`. A call that comes more than a whole buffer's time after the
  // previous one finds the device starved: the sound broke up, and it counts as an underrun.
  void mixAt(std::span<std::int16_t> out, Clock::time_point now) noexcept;
  // How many times the output came for samples too late, since the mixer was made. Any thread.
  [[nodiscard]] std::uint64_t underrunCount() const noexcept { return _underruns.load(std::memory_order_relaxed); }
  // The output stopped pulling on purpose; its next call starts afresh rather than late.
  void outputPaused();

 private:
  struct Source {
    // Written on the loop only, and only swapped in under the lock, so the loop may read it unlocked.
    std::vector<std::int16_t> samples;
    bool streaming = false;
    bool ended = false;
    int activeVoices = 0;
    // Set when the last voice ended; the loop delivers and clears it. One flag per source: nothing to drop.
    bool finishedPending = false;
    // Set when a voice of the source was mixed for the first time; the loop delivers it once.
    bool firstSamplePending = false;
    bool firstSampleTaken = false;
    Clock::time_point firstSampleAt;
  };
  struct Voice {
    std::uint32_t generation = 0;
    bool active = false;
    Source* source = nullptr;
    SourceId sourceId = 0;
    std::size_t position = 0;
    bool looping = false;
    bool fromAir = false;
    double volume = 1.0;
    double fadeStep = 0.0;
    double fadeTarget = 1.0;
    std::size_t fadeRemaining = 0;
    bool shifted = false;
    SidebandShifter shifter;
  };
  static constexpr std::size_t kChunk = 1024;

  Source& _source(SourceId id);
  Voice* _voice(VoiceHandle handle);
  const Voice* _voice(VoiceHandle handle) const;
  // Ends a voice; with `report`, the source's last ending is queued for the loop.
  void _end(Voice& voice, bool report) noexcept;
  void _mixVoice(Voice& voice, std::span<float> accumulator) noexcept;
  void _deliverEvents();

  mutable std::mutex _mutex;
  std::unordered_map<SourceId, std::unique_ptr<Source>> _sources;
  std::array<Voice, kVoiceSlots> _voices{};
  bool _anyFinished = false;
  bool _anyFirstSample = false;
  std::array<float, kChunk> _accumulator{};
  std::array<float, kChunk> _airAccumulator{};
  std::unique_ptr<Receiver> _receiver;
  std::optional<Clock::time_point> _lastMix;
  std::size_t _lastMixLength = 0;
  std::atomic<std::uint64_t> _underruns{0};
  SsbChannel _transmitter;
  // Samples the transmitter still rings after the operator's voice; none: it rests, cleared.
  std::size_t _transmitterRinging = 0;
  // How much of the receiver is heard: 0 while the operator transmits, back to 1 over a few milliseconds
  // after, so the air's return makes no click.
  float _receiverLevel = 1.0f;
  SourceId _nextSourceId = 1;

  struct FinishListener {
    SourceId source;
    std::function<void()> listener;
  };
  struct FirstSampleListener {
    SourceId source;
    std::function<void(Clock::time_point)> listener;
  };
  // Loop side only.
  async::ListenerList<FinishListener> _finishListeners;
  async::ListenerList<FirstSampleListener> _firstSampleListeners;
  std::unique_ptr<async::Wakeup> _wakeup;
};

}  // namespace voxtrel::audio
