// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_audio_engine.h"

#include <stdexcept>

#include "async/main_loop.h"

namespace voxtrel::testing {
namespace {

// Stands in for an audio engine without making sound: each segment notes what happens to it in a
// record shared with the engine, so a test can still read it once the segment is gone. Flags on
// the engine make calls throw, and a generation counter decides whether a noise bed start still
// counts after a wait. A segment holds the engine's failure flag by reference, so the flag acts on
// existing segments too and the engine must outlive them.
class FakeSegment final : public audio::AudioSegment {
 public:
  FakeSegment(std::shared_ptr<FakeAudioEngine::Segment> record, bool voiced, const bool& failing,
              bool playsInRealLength)
      : _record(std::move(record)), _voiced(voiced), _failing(failing), _playsInRealLength(playsInRealLength) {}
  void start() override {
    _record->started = true;
    if (!_playsInRealLength || !_voiced) return;
    const auto length = std::chrono::microseconds(static_cast<std::int64_t>(audio::sampleCount(_record->pcm)) *
                                                  1'000'000 / audio::kSampleRate);
    // Weak: the record owns the timer, and a strong capture would keep both alive for ever.
    _record->playing = async::mainLoop().startTimer(length, [weak = std::weak_ptr(_record)] {
      const auto record = weak.lock();
      if (record && record->finished && !record->stopped) record->finished();
    });
  }
  void stop() override {
    // Throws before touching the record, so after a failed stop the timer still runs and can
    // report the end.
    if (_failing) throw std::runtime_error("stop failed");
    _record->stopped = true;
    _record->playing.cancel();
  }
  void dispose() override {
    if (_failing) throw std::runtime_error("dispose failed");
    _record->disposed = true;
  }
  [[nodiscard]] bool hasVoice() const override { return _voiced && _record->started; }
  void setOffsetHz(double hz) override { _record->offsetHz = hz; }
  [[nodiscard]] async::Subscription onFinished(std::function<void()> listener) override {
    _record->finished = std::move(listener);
    return async::Subscription([record = _record] { record->finished = nullptr; });
  }

 private:
  std::shared_ptr<FakeAudioEngine::Segment> _record;
  bool _voiced;
  const bool& _failing;
  bool _playsInRealLength;
};

}  // namespace

std::unique_ptr<audio::AudioSegment> FakeAudioEngine::createSegment(const audio::PcmBuffer& pcm, bool fromAir) {
  // The flag is cleared as it is read, so one creation fails and leaves no record.
  if (std::exchange(failNextCreate, false)) throw std::runtime_error("no stream source left");
  auto record = std::make_shared<Segment>();
  record->pcm = pcm;
  record->fromAir = fromAir;
  segments.push_back(record);
  return std::make_unique<FakeSegment>(record, voiceAvailable, failStopsAndFades, playsInRealLength);
}

void FakeAudioEngine::fadeNoiseBedVolume(std::chrono::microseconds duration, double volume) {
  if (failStopsAndFades) throw std::runtime_error("fade failed");
  fades.push_back({duration, volume});
}

async::Task<bool> FakeAudioEngine::startNoiseBed(audio::PcmBuffer pcm, double) {
  // Even a start refused below ends the current bed and counts as a stop.
  _stopBed();
  if (!initialized || pcm.empty()) co_return false;
  const auto generation = ++bedGeneration;
  ++bedStarts;
  if (bedStartGate) co_await bedStartGate();
  // A stop or another start during the wait moves the counter on: a start that took 7 finds 8
  // after a stop and gives up, leaving bedPlaying to the later call.
  if (generation != bedGeneration) co_return false;
  bedPlaying = true;
  co_return true;
}

async::Task<void> FakeAudioEngine::stopNoiseBed() {
  if (failStopsAndFades) throw std::runtime_error("bed stop failed");
  _stopBed();
  co_return;
}

void FakeAudioEngine::_stopBed() {
  ++bedGeneration;
  ++bedStops;
  bedPlaying = false;
}

// Gives the first sample of each started segment, in order of creation, so clips can be told apart
// by their opening value.
std::vector<int> FakeAudioEngine::startedOrder() const {
  std::vector<int> order;
  for (const auto& segment : segments) {
    if (segment->started) order.push_back(audio::sampleAt(segment->pcm, 0));
  }
  return order;
}

}  // namespace voxtrel::testing
