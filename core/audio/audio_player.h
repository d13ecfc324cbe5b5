// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "audio/audio_engine.h"
#include "audio/pcm.h"
#include "async/broadcast.h"
#include "async/event_loop.h"
#include "async/life_token.h"
#include "audio/playback_effects.h"

namespace voxtrel::audio {

// `isMyAudio`: the operator's own voice (no effects, bed muted); `isResetCurrentStream`: drop everything
// queued and playing first.
struct AddAudioOptions {
  bool isMyAudio = false;
  bool isResetCurrentStream = false;
  // A station on the whole band: where he transmits, heard at his offset from the frequency tuned.
  std::optional<std::int64_t> stationHz;
};

// `asCaller`: a caller of the run heard at once with what plays (a tail-ender, a doubler), through the
// run's effects as his queued segments are.
struct AlongsideOptions {
  bool asCaller = false;
  std::optional<std::int64_t> stationHz;
};

// The application's one player: voice segments strictly one after another over a looping noise bed that
// dips while someone speaks. Callers' segments get the difficulty effects; a watchdog ends a segment
// whose end is never reported; a reset drops everything queued and playing at once.
class AudioPlayer {
 public:
  static constexpr std::chrono::milliseconds kWatchdogMargin{3000};
  static constexpr std::chrono::milliseconds kDuckFade{30};
  static constexpr std::chrono::milliseconds kReleaseFade{350};
  static constexpr double kCallerDuck = 0.45;

  explicit AudioPlayer(AudioEngine& engine);
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;
  ~AudioPlayer();

  // The segment's number, counted from 1 over the player's life, which its start will carry; 0 when nothing
  // was queued.
  std::uint64_t addAudioData(PcmBuffer pcm, AddAudioOptions options = {});
  [[nodiscard]] async::Task<void> startPlay();
  void stopPlay();
  // Stops the segment playing and empties the queue; the bed goes back to its full level.
  void reset() { _reset(); }
  // The run's difficulty effects, or none (no effects, no bed) between runs.
  void setTrainingProfile(std::unique_ptr<PlaybackEffects> effects);
  // Where the run's effects stand for the next caller's segment; none between runs.
  [[nodiscard]] std::optional<EffectsPosition> effectsPosition() const {
    return _effects ? std::optional(_effects->position()) : std::nullopt;
  }
  // Another station heard from the air at once, under whatever plays (QRM): it neither waits in the
  // queue nor holds it up, and a reset or stop silences it.
  void playAlongside(PcmBuffer pcm, AlongsideOptions options = {});
  // The receiver's frequency on the whole band: every station playing is heard at his new offset from
  // the device's next period on; none off the band.
  void tuneTo(std::optional<std::int64_t> hz);

  // Each queued segment as it starts playing: whose it is and when (the main loop's clock).
  struct SegmentStart {
    std::uint64_t number = 0;
    bool isMyAudio = false;
    async::MonotonicTime at;
  };
  [[nodiscard]] async::Broadcast<SegmentStart>& segmentStartStream() { return _segmentStarts; }
  // Each segment's number as it ends (played out, or given up on), not as a reset drops it.
  [[nodiscard]] async::Broadcast<std::uint64_t>& segmentEndStream() { return _segmentEnds; }
  // How many segments were queued over the player's life: the number the next one follows.
  [[nodiscard]] std::uint64_t queuedSegments() const { return _queuedSegments; }
  // A replay's segments end when the recorded run's did, not when the device is through with them: given
  // a segment's number as it starts, `ends` answers whether it ends it, and then calls `end` when due.
  using RecordedEnds = std::function<bool(std::uint64_t number, std::function<void()> end)>;
  void endSegmentsAsRecorded(RecordedEnds ends) { _recordedEnds = std::move(ends); }

  // What the session polls to know that everything queued has been heard.
  [[nodiscard]] bool hasActiveSegment() const { return _active != nullptr; }
  [[nodiscard]] bool isQueueEmpty() const { return _queue.empty(); }
  [[nodiscard]] bool isIdle() const { return !hasActiveSegment() && isQueueEmpty(); }
  [[nodiscard]] bool isStopped() const { return _stopped; }

  // The watchdog's estimate of a segment's length: samples at 24,000 per second, in microseconds.
  [[nodiscard]] static std::chrono::microseconds _defaultEstimateDuration(const PcmBuffer& pcm);

 private:
  struct PendingSegment {
    PcmBuffer pcm;
    bool isMyAudio;
    std::uint64_t number;
    std::optional<std::int64_t> stationHz;
  };
  struct ActiveSegment {
    std::unique_ptr<AudioSegment> segment;
    std::uint64_t number = 0;
    std::optional<std::int64_t> stationHz;
    async::Timer watchdog;
    async::Subscription finished, heard;
  };
  // Everything a detached bed start may still touch when it resumes.
  struct BedState {
    bool pending = false;
    bool starting = false;
  };

  void _pump();
  void _startSegment(PendingSegment pending);
  void _segmentFinished(std::uint64_t generation);
  void _stopAlongside() noexcept;
  // A station's segment heard at his offset from the frequency tuned; any other as it is.
  void _tune(AudioSegment& segment, std::optional<std::int64_t> stationHz) const;
  void _reset();
  void _releaseBed();
  void _ensureNoiseBed();
  [[nodiscard]] double _bedVolume() const;
  // The engine calls whose errors the player ignores: a failing stop, dispose or fade changes nothing
  // the operator can hear, and must neither lose the next segment nor reach crash capture.
  void _fadeBed(std::chrono::milliseconds duration, double volume) noexcept;
  static void _stopAndDispose(AudioSegment& segment, bool stop) noexcept;
  static async::Task<void> _stopBed(AudioEngine& engine);
  static async::Task<void> _startBed(AudioEngine& engine, std::shared_ptr<BedState> bed, async::LifeToken::Watch player,
                                     PcmBuffer pcm, double volume);

  AudioEngine& _engine;
  std::deque<PendingSegment> _queue;
  std::unique_ptr<ActiveSegment> _active;
  struct Alongside {
    std::unique_ptr<AudioSegment> segment;
    std::optional<std::int64_t> stationHz;
  };
  std::vector<Alongside> _alongside;
  std::optional<std::int64_t> _tunedHz;
  std::uint64_t _generation = 0;
  std::uint64_t _queuedSegments = 0;
  bool _stopped = true;
  std::unique_ptr<PlaybackEffects> _effects;
  std::optional<PcmBuffer> _bedPcm;
  std::shared_ptr<BedState> _bed = std::make_shared<BedState>();
  async::LifeToken _life;
  async::Broadcast<SegmentStart> _segmentStarts;
  async::Broadcast<std::uint64_t> _segmentEnds;
  RecordedEnds _recordedEnds;
};

}  // namespace voxtrel::audio
