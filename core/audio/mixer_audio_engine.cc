// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/mixer_audio_engine.h"

#include "audio/pcm_to_wav.h"
#include "audio/wav_to_pcm.h"
#include "logging/log.h"

namespace voxtrel::audio {
namespace {

// Plays segments and one looping noise bed as sources of a single mixer, which an output pulls. A
// segment owns its source: start makes a voice from it, and dispose frees it once, at the latest
// in the destructor. Segments refer to the engine's mixer, so they must be gone before the engine
// is. The _initialized flag gates the output and the bed; it is set once the output opens and
// cleared by closing or by a failed wake. Starting the bed suspends while a worker loads it, so
// the state is checked again before anything plays.
class MixerSegment final : public AudioSegment {
 public:
  MixerSegment(Mixer& mixer, SourceId source, bool fromAir) : _mixer(mixer), _source(source), _fromAir(fromAir) {}
  ~MixerSegment() override { dispose(); }

  void start() override {
    if (_disposed) return;
    _voice = _mixer.play(_source, 1.0, false, _fromAir, _offsetHz);
  }
  // The offset is kept even without a voice, so a value set before start reaches play; with a
  // voice it is also applied at once.
  void setOffsetHz(double hz) override {
    _offsetHz = hz;
    if (_voice) _mixer.setOffset(*_voice, hz);
  }
  void stop() override {
    if (_voice) _mixer.stop(*_voice);
  }
  void dispose() override {
    if (_disposed) return;
    _disposed = true;
    _mixer.disposeSource(_source);
  }
  [[nodiscard]] bool hasVoice() const override { return !_disposed && _mixer.activeVoiceCount(_source) > 0; }
  [[nodiscard]] async::Subscription onFinished(std::function<void()> listener) override {
    return _mixer.onAllInstancesFinished(_source, std::move(listener));
  }
  [[nodiscard]] async::Subscription onFirstSample(
      std::function<void(std::chrono::steady_clock::time_point)> listener) override {
    return _mixer.onFirstSample(_source, std::move(listener));
  }

 private:
  Mixer& _mixer;
  SourceId _source;
  bool _fromAir;
  std::optional<VoiceHandle> _voice;
  std::optional<double> _offsetHz;
  bool _disposed = false;
};

}  // namespace

MixerAudioEngine::MixerAudioEngine(async::EventLoop& loop, const OutputFactory& makeOutput)
    : _mixer(loop), _output(makeOutput(_mixer)) {}

// The output pulls _mixer, so it is closed while both still exist; being declared after _mixer,
// _output is then destroyed first.
MixerAudioEngine::~MixerAudioEngine() { _output->close(); }

void MixerAudioEngine::initialize() {
  _output->open();
  // Reached only if open did not throw, and set before restOutput, which does nothing while the
  // flag is false.
  _initialized = true;
  // Nothing sounds before a run or a recording is played.
  restOutput();
}

async::Task<void> MixerAudioEngine::deinitialize() {
  // Cleared before the suspension below, so that rest, wake, fades and new bed starts do nothing
  // while the worker closes the output.
  _initialized = false;
  logging::log().info("audio output closing", "audio",
                      {{"underruns", static_cast<std::int64_t>(_mixer.underrunCount())}});
  // A bed still loading on a worker sees the changed number when it resumes and drops its source.
  ++_bedGeneration;
  _bedVoice.reset();
  auto closing = [this] { _output->close(); };
  co_await async::onWorker(std::move(closing));
  // Freed only after close has returned and the mixer is no longer pulled. The member is read
  // after the wait because stopNoiseBed may have taken the source meanwhile.
  if (_bedSource) _mixer.disposeSource(*std::exchange(_bedSource, std::nullopt));
}

void MixerAudioEngine::restOutput() {
  if (!_initialized) return;
  _output->rest();
  // The callbacks that pause skips are no underrun.
  _mixer.outputPaused();
}

void MixerAudioEngine::wakeOutput() {
  if (!_initialized) return;
  try {
    if (const auto granted = _output->wake()) {
      logging::log().info("audio thread priority", "audio",
                          {{"via", granted->via},
                           {"policy", granted->policy},
                           {"priority", static_cast<std::int64_t>(granted->priority)},
                           {"nice", static_cast<std::int64_t>(granted->nice)}});
    }
  } catch (const std::exception& error) {
    _initialized = false;
    logging::log().error("audio output could not be opened again, audio disabled", "audio", {.error = error});
  }
}

void MixerAudioEngine::setReceiverOn(bool on) { _mixer.setReceiver(on ? std::make_unique<Receiver>() : nullptr); }

std::unique_ptr<AudioSegment> MixerAudioEngine::createSegment(const PcmBuffer& pcm, bool fromAir) {
  const SourceId source = _mixer.createStreamSource();
  try {
    _mixer.appendToStream(source, toSamples(pcm));
    _mixer.endStream(source);
  } catch (...) {
    _mixer.disposeSource(source);
    throw;
  }
  return std::make_unique<MixerSegment>(_mixer, source, fromAir);
}

async::Task<bool> MixerAudioEngine::startNoiseBed(PcmBuffer pcm, double volume) {
  try {
    co_await stopNoiseBed();
    if (!_initialized || pcm.empty()) co_return false;
    // Taken after stopNoiseBed has advanced the number itself: from 4, the stop makes 5 and this
    // start 6. A stop during the load makes 7, and the comparison below then fails.
    const std::uint64_t generation = ++_bedGeneration;
    // The bed is handed over as a WAV image, as a file would be, and read back on a worker.
    auto load = [wav = pcm16ToWav(pcm)] { return toSamples(detail::_wavToPcm(wav)); };
    const SourceId source = _mixer.createClipSource(co_await async::onWorker(std::move(load)));
    if (generation != _bedGeneration || !_initialized) {
      _mixer.disposeSource(source);
      co_return false;
    }
    const auto voice = _mixer.play(source, volume, true, true);
    if (!voice) {
      _mixer.disposeSource(source);
      co_return false;
    }
    // Recorded only once a voice plays, so a failed start leaves no bed behind. Nothing suspends
    // between the check above and here.
    _bedSource = source;
    _bedVoice = voice;
    co_return true;
  } catch (const std::exception&) {
    co_return false;
  }
}

async::Task<void> MixerAudioEngine::stopNoiseBed() {
  ++_bedGeneration;
  // Both members are emptied before the mixer is called, so a second stop finds nothing to free.
  const auto voice = std::exchange(_bedVoice, std::nullopt);
  const auto source = std::exchange(_bedSource, std::nullopt);
  // The mixer outlives the device, so the source is freed even when the engine no longer runs.
  if (voice && _initialized) _mixer.stop(*voice);
  if (source) _mixer.disposeSource(*source);
  co_return;
}

void MixerAudioEngine::fadeNoiseBedVolume(std::chrono::microseconds duration, double volume) {
  if (!_initialized || !_bedVoice) return;
  _mixer.fadeVolume(*_bedVoice, volume, duration);
}

}  // namespace voxtrel::audio
