#include "fake_audio_engine.h"

namespace voxtrel::testing {
namespace {

class FakeSegment final : public audio::AudioSegment {
 public:
  FakeSegment(std::shared_ptr<FakeAudioEngine::Segment> record, bool voiced) : _record(std::move(record)), _voiced(voiced) {}
  void start() override { _record->started = true; }
  void stop() override { _record->stopped = true; }
  void dispose() override { _record->disposed = true; }
  [[nodiscard]] bool hasVoice() const override { return _voiced && _record->started; }
  [[nodiscard]] platform::Subscription onFinished(std::function<void()> listener) override {
    _record->finished = std::move(listener);
    return platform::Subscription([record = _record] { record->finished = nullptr; });
  }

 private:
  std::shared_ptr<FakeAudioEngine::Segment> _record;
  bool _voiced;
};

}  // namespace

std::unique_ptr<audio::AudioSegment> FakeAudioEngine::createSegment(const audio::PcmBuffer& pcm) {
  if (std::exchange(failNextCreate, false)) throw std::runtime_error("no stream source left");
  auto record = std::make_shared<Segment>();
  record->pcm = pcm;
  segments.push_back(record);
  return std::make_unique<FakeSegment>(record, voiceAvailable);
}

platform::Task<bool> FakeAudioEngine::startNoiseBed(audio::PcmBuffer pcm, double) {
  co_await stopNoiseBed();
  if (!initialized || pcm.empty()) co_return false;
  const auto generation = ++bedGeneration;
  ++bedStarts;
  if (bedStartGate) co_await bedStartGate();
  if (generation != bedGeneration) co_return false;
  bedPlaying = true;
  co_return true;
}

platform::Task<void> FakeAudioEngine::stopNoiseBed() {
  ++bedGeneration;
  ++bedStops;
  bedPlaying = false;
  co_return;
}

std::vector<int> FakeAudioEngine::startedOrder() const {
  std::vector<int> order;
  for (const auto& segment : segments) {
    if (segment->started) order.push_back(audio::sampleAt(segment->pcm, 0));
  }
  return order;
}

}  // namespace voxtrel::testing
