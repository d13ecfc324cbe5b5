// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/mixer/mixer.h"

#include <algorithm>
#include <cmath>

#include "audio/pcm.h"

namespace voxtrel::audio {
namespace {

// The receiver comes back over 5 ms after the operator transmits.
constexpr float kReceiverStep = 1.0f / 120.0f;

}  // namespace

Mixer::Mixer(async::EventLoop& loop) : _wakeup(loop.createWakeup([this] { _deliverEvents(); })) {}

Mixer::~Mixer() {
  // The device is closed before the mixer goes, so no callback can still be inside `mix`.
  _wakeup.reset();
}

Mixer::Source& Mixer::_source(SourceId id) {
  const auto found = _sources.find(id);
  if (found == _sources.end()) throw MixerError("Unknown audio source");
  return *found->second;
}

Mixer::Voice* Mixer::_voice(VoiceHandle handle) {
  if (!handle.isValid() || handle.slot >= kVoiceSlots) return nullptr;
  Voice& voice = _voices[handle.slot];
  return voice.active && voice.generation == handle.generation ? &voice : nullptr;
}

const Mixer::Voice* Mixer::_voice(VoiceHandle handle) const { return const_cast<Mixer*>(this)->_voice(handle); }

SourceId Mixer::createStreamSource() {
  auto source = std::make_unique<Source>();
  source->streaming = true;
  std::lock_guard lock(_mutex);
  const SourceId id = _nextSourceId++;
  _sources.emplace(id, std::move(source));
  return id;
}

void Mixer::appendToStream(SourceId id, std::span<const std::int16_t> samples) {
  Source* source = nullptr;
  {
    std::lock_guard lock(_mutex);
    source = &_source(id);
  }
  if (!source->streaming || source->ended) throw MixerError("The audio stream has ended");
  if ((source->samples.size() + samples.size()) * 2 > kStreamLimitBytes) throw MixerError("Audio stream limit reached");
  // Only the loop changes a source's samples, so it reads them here unlocked while it builds the grown
  // buffer; the audio thread waits for nothing but the swap.
  std::vector<std::int16_t> grown;
  grown.reserve(source->samples.size() + samples.size());
  grown.insert(grown.end(), source->samples.begin(), source->samples.end());
  grown.insert(grown.end(), samples.begin(), samples.end());
  {
    std::lock_guard lock(_mutex);
    source->samples.swap(grown);
  }
  // `grown` now holds the old samples and frees them here, outside the lock.
}

void Mixer::endStream(SourceId id) {
  std::lock_guard lock(_mutex);
  _source(id).ended = true;
}

SourceId Mixer::createClipSource(std::vector<std::int16_t> samples) {
  auto source = std::make_unique<Source>();
  source->samples = std::move(samples);
  source->ended = true;
  std::lock_guard lock(_mutex);
  const SourceId id = _nextSourceId++;
  _sources.emplace(id, std::move(source));
  return id;
}

void Mixer::disposeSource(SourceId id) {
  std::unique_ptr<Source> released;
  {
    std::lock_guard lock(_mutex);
    const auto found = _sources.find(id);
    if (found == _sources.end()) return;
    for (auto& voice : _voices) {
      if (voice.active && voice.sourceId == id) _end(voice, false);
    }
    released = std::move(found->second);
    _sources.erase(found);
  }
  // `released` frees the samples here, outside the lock and off the audio thread.
}

std::optional<VoiceHandle> Mixer::play(SourceId id, double volume, bool looping, bool fromAir,
                                       std::optional<double> offsetHz) {
  std::lock_guard lock(_mutex);
  const auto found = _sources.find(id);
  if (found == _sources.end()) return std::nullopt;
  for (std::uint32_t slot = 0; slot < kVoiceSlots; ++slot) {
    Voice& voice = _voices[slot];
    if (voice.active) continue;
    const std::uint32_t generation = voice.generation + 1 == 0 ? 1 : voice.generation + 1;
    voice = Voice{.generation = generation,
                  .active = true,
                  .source = found->second.get(),
                  .sourceId = id,
                  .looping = looping,
                  .fromAir = fromAir,
                  .volume = volume,
                  .fadeTarget = volume,
                  .shifted = offsetHz.has_value()};
    if (offsetHz) voice.shifter.setOffsetHz(*offsetHz);
    ++found->second->activeVoices;
    return VoiceHandle{slot, generation};
  }
  return std::nullopt;
}

void Mixer::setOffset(VoiceHandle handle, double offsetHz) {
  std::lock_guard lock(_mutex);
  Voice* voice = _voice(handle);
  if (voice != nullptr && voice->shifted) voice->shifter.setOffsetHz(offsetHz);
}

void Mixer::setReceiver(std::unique_ptr<Receiver> receiver) {
  {
    std::lock_guard lock(_mutex);
    _receiver.swap(receiver);
    _transmitter = SsbChannel();
    _transmitterRinging = 0;
  }
  // The one replaced is freed here, off the audio thread.
}

void Mixer::stop(VoiceHandle handle) {
  bool reported = false;
  {
    std::lock_guard lock(_mutex);
    if (Voice* voice = _voice(handle)) {
      _end(*voice, true);
      reported = true;
    }
  }
  if (reported) _wakeup->signal();
}

void Mixer::fadeVolume(VoiceHandle handle, double target, std::chrono::microseconds duration) {
  std::lock_guard lock(_mutex);
  Voice* voice = _voice(handle);
  if (voice == nullptr) return;
  const auto samples = static_cast<std::size_t>(std::max<long long>(0, duration.count()) * kSampleRate / 1'000'000);
  if (samples == 0) {
    voice->volume = target;
    voice->fadeRemaining = 0;
    return;
  }
  voice->fadeTarget = target;
  voice->fadeRemaining = samples;
  voice->fadeStep = (target - voice->volume) / static_cast<double>(samples);
}

std::optional<double> Mixer::volume(VoiceHandle handle) const {
  std::lock_guard lock(_mutex);
  const Voice* voice = _voice(handle);
  return voice != nullptr ? std::optional<double>(voice->volume) : std::nullopt;
}

std::size_t Mixer::activeVoiceCount(SourceId id) const {
  std::lock_guard lock(_mutex);
  const auto found = _sources.find(id);
  return found == _sources.end() ? 0 : static_cast<std::size_t>(found->second->activeVoices);
}

async::Subscription Mixer::onAllInstancesFinished(SourceId id, std::function<void()> listener) {
  return _finishListeners.add(FinishListener{id, std::move(listener)});
}

async::Subscription Mixer::onFirstSample(SourceId id, std::function<void(Clock::time_point)> listener) {
  return _firstSampleListeners.add(FirstSampleListener{id, std::move(listener)});
}

void Mixer::_end(Voice& voice, bool report) noexcept {
  voice.active = false;
  Source& source = *voice.source;
  voice.source = nullptr;
  if (--source.activeVoices == 0 && report) {
    source.finishedPending = true;
    _anyFinished = true;
  }
}

void Mixer::_mixVoice(Voice& voice, std::span<float> accumulator) noexcept {
  const auto& samples = voice.source->samples;
  for (float& sum : accumulator) {
    if (voice.position >= samples.size()) {
      if (voice.looping && !samples.empty()) {
        voice.position = 0;
      } else if (voice.source->streaming && !voice.source->ended) {
        return;  // waiting for more data: silence for now
      } else {
        _end(voice, true);
        return;
      }
    }
    const double sample = samples[voice.position++] * voice.volume;
    sum += static_cast<float>(voice.shifted ? voice.shifter.process(sample) : sample);
    if (voice.fadeRemaining > 0) {
      voice.volume = --voice.fadeRemaining == 0 ? voice.fadeTarget : voice.volume + voice.fadeStep;
    }
  }
}

void Mixer::outputPaused() {
  std::lock_guard lock(_mutex);
  _lastMix.reset();
}

void Mixer::mixAt(std::span<std::int16_t> out, Clock::time_point now) noexcept {
  bool anyNews = false;
  {
    std::lock_guard lock(_mutex);
    if (_lastMix) {
      // The device had the previous buffer and one more of the same length to play before it ran dry.
      const auto covered =
          std::chrono::microseconds(static_cast<std::int64_t>(2 * _lastMixLength) * 1'000'000 / kSampleRate);
      if (now - *_lastMix > covered) _underruns.fetch_add(1, std::memory_order_relaxed);
    }
    _lastMix = now;
    _lastMixLength = out.size();
    const bool newsBefore = _anyFinished || _anyFirstSample;
    for (auto& voice : _voices) {
      if (!voice.active || voice.source->firstSampleTaken) continue;
      voice.source->firstSampleTaken = true;
      voice.source->firstSamplePending = true;
      voice.source->firstSampleAt = now;
      _anyFirstSample = true;
    }
    for (std::size_t start = 0; start < out.size(); start += kChunk) {
      const std::size_t length = std::min(kChunk, out.size() - start);
      std::span<float> accumulator(_accumulator.data(), length);
      std::fill(accumulator.begin(), accumulator.end(), 0.0f);
      if (_receiver) {
        std::span<float> air(_airAccumulator.data(), length);
        std::fill(air.begin(), air.end(), 0.0f);
        bool ownVoice = false;
        for (auto& voice : _voices) {
          if (!voice.active) continue;
          ownVoice = ownVoice || !voice.fromAir;
          _mixVoice(voice, voice.fromAir ? air : accumulator);
        }
        // The operator's voice through his transmitter, and its ring a little past its end; silence needs
        // no filtering.
        if (ownVoice) _transmitterRinging = length + kChunk;
        const bool transmitting = _transmitterRinging > 0;
        if (transmitting) {
          for (float& own : accumulator) own = static_cast<float>(_transmitter.process(own));
          _transmitterRinging -= std::min(_transmitterRinging, length);
          if (_transmitterRinging == 0 && !ownVoice) _transmitter = SsbChannel();
        }
        // A transceiver's receiver is quiet while it transmits, QRM and all; what is heard then is the
        // operator's own voice alone, kept clear of full scale as the air is.
        if (transmitting) {
          for (float& own : accumulator) own = static_cast<float>(softLimit(own));
        }
        // It falls silent at once (his voice starts there) and comes back over a few milliseconds, so
        // the air does not jump in at full level after each transmission.
        if (transmitting) _receiverLevel = 0.0f;
        for (std::size_t i = 0; i < length && !transmitting; ++i) {
          _receiverLevel = std::min(1.0f, _receiverLevel + kReceiverStep);
          accumulator[i] += _receiverLevel * _receiver->process(air[i]);
        }
      } else {
        for (auto& voice : _voices) {
          if (voice.active) _mixVoice(voice, accumulator);
        }
      }
      for (std::size_t i = 0; i < length; ++i) {
        out[start + i] = static_cast<std::int16_t>(std::clamp(std::lround(accumulator[i]), -32768L, 32767L));
      }
    }
    anyNews = (_anyFinished || _anyFirstSample) && !newsBefore;
  }
  if (anyNews) _wakeup->signal();
}

void Mixer::_deliverEvents() {
  std::vector<std::pair<SourceId, Clock::time_point>> heard;
  std::vector<SourceId> finished;
  {
    std::lock_guard lock(_mutex);
    const bool anyFinished = std::exchange(_anyFinished, false);
    const bool anyFirstSample = std::exchange(_anyFirstSample, false);
    for (auto& [id, source] : _sources) {
      if (anyFirstSample && std::exchange(source->firstSamplePending, false))
        heard.emplace_back(id, source->firstSampleAt);
      if (anyFinished && std::exchange(source->finishedPending, false)) finished.push_back(id);
    }
  }
  // Sources are numbered as they are made; older ones are told first, and a start before an end.
  std::sort(heard.begin(), heard.end());
  std::sort(finished.begin(), finished.end());
  const auto firstSampleListeners = _firstSampleListeners.snapshot();
  for (const auto& [id, at] : heard) {
    for (const auto& entry : firstSampleListeners) {
      if (entry->active && entry->listener.source == id) entry->listener.listener(at);
    }
  }
  const auto listeners = _finishListeners.snapshot();
  for (SourceId id : finished) {
    for (const auto& entry : listeners) {
      if (entry->active && entry->listener.source == id) entry->listener.listener();
    }
  }
}

}  // namespace voxtrel::audio
