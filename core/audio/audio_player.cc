// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/audio_player.h"

#include "logging/log.h"
#include "async/main_loop.h"

namespace voxtrel::audio {
namespace {
// Plays voice segments one at a time over a looping noise bed and keeps both going when a segment
// fails or its end goes unreported. addAudioData queues a segment and _pump starts it once none is
// active; its end, from the engine, the watchdog or a recorded run, reaches _segmentFinished,
// which pumps again. Each start and reset raises a generation number, by which late reports are
// told from current ones. The player begins stopped and takes no audio until startPlay. Stations
// played alongside bypass the queue.
constexpr const char* kCategory = "audio.player";
}

AudioPlayer::AudioPlayer(AudioEngine& engine) : _engine(engine) {}

AudioPlayer::~AudioPlayer() {
  // Ended first, so that a bed start still waiting for the engine finds the player gone when it
  // resumes.
  _life.end();
  _stopAlongside();
  if (_active) _stopAndDispose(*_active->segment, false);
}

void AudioPlayer::_fadeBed(std::chrono::milliseconds duration, double volume) noexcept {
  try {
    _engine.fadeNoiseBedVolume(duration, volume);
  } catch (...) {
    logging::log().debug("noise bed fade failed, ignored", kCategory);
  }
}

void AudioPlayer::_stopAndDispose(AudioSegment& segment, bool stop) noexcept {
  try {
    if (stop) segment.stop();
  } catch (...) {
    logging::log().debug("audio segment stop failed, ignored", kCategory);
  }
  // A block of its own, so that a stop that raises does not keep the segment from being disposed.
  try {
    segment.dispose();
  } catch (...) {
    logging::log().debug("audio segment dispose failed, ignored", kCategory);
  }
}

// Takes the engine and not the player, because it runs detached and may outlive the player.
async::Task<void> AudioPlayer::_stopBed(AudioEngine& engine) {
  try {
    co_await engine.stopNoiseBed();
  } catch (...) {
    logging::log().debug("noise bed stop failed, ignored", kCategory);
  }
}

std::chrono::microseconds AudioPlayer::_defaultEstimateDuration(const PcmBuffer& pcm) {
  // Two bytes make a sample: 48,000 bytes are 24,000 samples, which gives 1,000,000 microseconds.
  return std::chrono::microseconds(static_cast<std::int64_t>(pcm.size() / 2) * 1'000'000 / kSampleRate);
}

double AudioPlayer::_bedVolume() const { return _effects ? _effects->noiseBedVolume() : 0.0; }

std::uint64_t AudioPlayer::addAudioData(PcmBuffer pcm, AddAudioOptions options) {
  if (_stopped) return 0;
  // A reset drops what plays even when nothing new comes with it.
  if (options.isResetCurrentStream) _reset();
  if (pcm.empty()) return 0;
  _ensureNoiseBed();
  // Applied when queued, not when started, so a waiting segment keeps the effects of the profile
  // it was queued under.
  if (!options.isMyAudio && _effects) pcm = _effects->apply(pcm);
  // Counted only once the segment is sure to be queued. _startSegment may still drop it, and if
  // the engine cannot create it, neither a start nor an end is announced.
  const std::uint64_t number = ++_queuedSegments;
  _queue.push_back(PendingSegment{std::move(pcm), options.isMyAudio, number, options.stationHz});
  _pump();
  return number;
}

void AudioPlayer::_pump() {
  _ensureNoiseBed();
  // A segment that cannot start is dropped and the next one tried, so the queue always drains.
  while (!_stopped && !_active && !_queue.empty()) {
    // Taken off the queue before it starts: a segment that fails at once pumps again from inside
    // _startSegment and must not be met twice.
    PendingSegment next = std::move(_queue.front());
    _queue.pop_front();
    _startSegment(std::move(next));
  }
}

void AudioPlayer::_startSegment(PendingSegment pending) {
  if (!_engine.isInitialized()) {
    logging::log().warn("audio engine not initialized, dropping segment", kCategory);
    return;
  }
  std::unique_ptr<AudioSegment> segment;
  try {
    segment = _engine.createSegment(pending.pcm, !pending.isMyAudio);
  } catch (const std::exception& error) {
    logging::log().error("failed to queue audio segment", kCategory, {.error = error});
    return;
  }
  // The callbacks below carry this number, so a report that outlives its segment no longer
  // matches.
  const std::uint64_t generation = ++_generation;
  _active = std::make_unique<ActiveSegment>();
  _active->segment = std::move(segment);
  _active->number = pending.number;
  _active->stationHz = pending.stationHz;
  _tune(*_active->segment, pending.stationHz);
  // The operator's own voice mutes the bed; a caller's lowers it to 0.45 of its level, 0.2 to
  // 0.09.
  if (_effects) _fadeBed(kDuckFade, _bedVolume() * (pending.isMyAudio ? 0.0 : kCallerDuck));
  const bool endsAsRecorded =
      _recordedEnds && _recordedEnds(pending.number, [this, generation] { _segmentFinished(generation); });
  // When the recorded run answers for the end, neither the device nor the watchdog may end the
  // segment earlier.
  if (!endsAsRecorded) {
    _active->finished = _active->segment->onFinished([this, generation] { _segmentFinished(generation); });
    // A segment of 2 seconds is given up on after 5.
    _active->watchdog = async::mainLoop().startTimer(_defaultEstimateDuration(pending.pcm) + kWatchdogMargin,
                                                     [this, generation] { _segmentFinished(generation); });
  }
  // How long the sound took to leave the program, for the verbose log: where a user hears a lag, this
  // tells the program's share from the sound system's.
  _active->heard = _active->segment->onFirstSample(
      [isMyAudio = pending.isMyAudio, playedAt = std::chrono::steady_clock::now()](auto takenAt) {
        if (!logging::log().isEnabled(logging::LogLevel::debug)) return;
        const auto micros = [](auto duration) {
          return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
        };
        logging::log().debug("audio segment reached the device mine=" + std::string(isMyAudio ? "true" : "false") +
                                 " delayUs=" + micros(takenAt - playedAt) +
                                 " deviceClockUs=" + micros(takenAt.time_since_epoch()),
                             kCategory);
      });
  AudioSegment& started = *_active->segment;
  try {
    started.start();
  } catch (const std::exception& error) {
    logging::log().error("failed to play audio segment", kCategory, {.error = error});
    // Takes the usual way out, so the queue moves on and the bed comes back.
    _segmentFinished(generation);
    return;
  }
  _segmentStarts.add(
      {.number = pending.number, .isMyAudio = pending.isMyAudio, .at = async::mainLoop().monotonicNow()});
  // Ended at once here, as waiting for the watchdog would hold up the queue for seconds.
  if (!started.hasVoice()) {
    logging::log().warn("audio voice could not be allocated, skipping segment", kCategory);
    _segmentFinished(generation);
  }
}

void AudioPlayer::_segmentFinished(std::uint64_t generation) {
  // The generation stops reports from earlier segments; the second test stops a repeated report
  // when nothing has started since.
  if (generation != _generation || !_active) return;
  // Moved out before the end is announced, so listeners already see no active segment.
  auto finished = std::move(_active);
  _segmentEnds.add(finished->number);
  finished->watchdog.cancel();
  finished->finished.cancel();
  finished->heard.cancel();
  _stopAndDispose(*finished->segment, false);
  _pump();
  // Raised only if the pump started nothing; otherwise the next segment has just set the bed's
  // level.
  if (!_active) _releaseBed();
}

void AudioPlayer::playAlongside(PcmBuffer pcm, AlongsideOptions options) {
  if (_stopped || pcm.empty() || !_engine.isInitialized()) return;
  if (options.asCaller && _effects) pcm = _effects->apply(pcm);
  // Nothing listens for the end of these stations, so those that are over are cleared out at the
  // next call.
  std::erase_if(_alongside, [](const auto& other) { return !other.segment->hasVoice(); });
  std::unique_ptr<AudioSegment> alongside;
  try {
    alongside = _engine.createSegment(pcm, true);
    // Tuned before the start, so the offset holds from the first sample.
    _tune(*alongside, options.stationHz);
    alongside->start();
  } catch (const std::exception& error) {
    logging::log().warn("failed to play a station alongside", kCategory, {.error = error});
    return;
  }
  _alongside.push_back({std::move(alongside), options.stationHz});
}

void AudioPlayer::tuneTo(std::optional<std::int64_t> hz) {
  _tunedHz = hz;
  if (_active) _tune(*_active->segment, _active->stationHz);
  for (auto& alongside : _alongside) _tune(*alongside.segment, alongside.stationHz);
}

void AudioPlayer::_tune(AudioSegment& segment, std::optional<std::int64_t> stationHz) const {
  // A station at 14,205,000 with the receiver at 14,204,700 is shifted by +300; if either is
  // absent, no offset is set.
  if (stationHz && _tunedHz) segment.setOffsetHz(static_cast<double>(*stationHz - *_tunedHz));
}

void AudioPlayer::_stopAlongside() noexcept {
  for (auto& alongside : _alongside) _stopAndDispose(*alongside.segment, true);
  _alongside.clear();
}

void AudioPlayer::_reset() {
  // Raised before anything is stopped, so an end reported because of the stop cannot start another
  // segment.
  ++_generation;
  _queue.clear();
  _stopAlongside();
  if (auto active = std::move(_active)) {
    active->watchdog.cancel();
    active->finished.cancel();
    _stopAndDispose(*active->segment, true);
  }
  if (!_stopped) _releaseBed();
}

void AudioPlayer::_releaseBed() {
  if (_effects) _fadeBed(kReleaseFade, _bedVolume());
}

void AudioPlayer::_ensureNoiseBed() {
  // `starting` allows one start at a time, and an engine not yet initialized leaves the bed
  // pending for a later pump.
  if (!_bed->pending || _bed->starting || !_engine.isInitialized()) return;
  if (!_bedPcm || !_effects) {
    _bed->pending = false;
    return;
  }
  // Given its own PCM, the shared state and a watch in place of `this`, as the player may be gone
  // when it resumes.
  _startBed(_engine, _bed, _life.watch(), *_bedPcm, _bedVolume()).detach();
}

async::Task<void> AudioPlayer::_startBed(AudioEngine& engine, std::shared_ptr<BedState> bed,
                                         async::LifeToken::Watch player, PcmBuffer pcm, double volume) {
  bed->starting = true;
  const bool started = co_await engine.startNoiseBed(std::move(pcm), volume);
  if (player.ended()) co_return;
  bed->starting = false;
  // A failed start stays pending, so the next pump tries again.
  if (bed->pending) bed->pending = !started;
}

void AudioPlayer::setTrainingProfile(std::unique_ptr<PlaybackEffects> effects) {
  _effects = std::move(effects);
  _engine.setReceiverOn(_effects && _effects->receiverOn());
  _bedPcm.reset();
  if (_effects) _bedPcm = _effects->noiseBedPcm();
  if (_stopped) {
    // The new bed's PCM is kept all the same; startPlay asks for the bed itself.
    _bed->pending = false;
  } else if (!_effects) {
    _bed->pending = false;
    _stopBed(_engine).detach();
  } else {
    _bed->pending = true;
    _ensureNoiseBed();
  }
}

async::Task<void> AudioPlayer::startPlay() {
  _engine.wakeOutput();
  // Runs before `_stopped` is cleared, so a start from rest does not fade a bed that is not
  // playing.
  _reset();
  _stopped = false;
  if (_effects) {
    _bed->pending = true;
    _ensureNoiseBed();
  }
  co_return;
}

void AudioPlayer::stopPlay() {
  _reset();
  _stopped = true;
  // Cleared before the bed is stopped, so a start still under way cannot leave it pending.
  _bed->pending = false;
  _stopBed(_engine).detach();
  _engine.restOutput();
}

}  // namespace voxtrel::audio
