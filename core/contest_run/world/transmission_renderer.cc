// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/transmission_renderer.h"

#include "async/worker_pool.h"
#include "audio/mix_pileup.h"
#include "audio/station_signal.h"
#include "audio/voice_variation.h"
#include "audio/concat_bytes.h"

namespace voxtrel::contest_run {
namespace {

// Several callers' calls heard at once, each a little after the one before.
audio::PcmBuffer staggered(std::vector<audio::PcmBuffer> voices, training::TrainingDifficulty difficulty) {
  // A pile-up of one is that caller's buffer, moved out unmixed. There must be at least one voice,
  // since front() is read on both paths.
  if (voices.size() == 1) return std::move(voices.front());
  // Moves out all but the first voice, which stays in place to be the one the others are staggered
  // against.
  const std::vector<audio::PcmBuffer> others(std::make_move_iterator(voices.begin() + 1),
                                             std::make_move_iterator(voices.end()));
  const auto stagger = static_cast<std::size_t>(training::parameters(difficulty).pileupStaggerSamples);
  return audio::mixPileup(voices.front(), others, stagger);
}

}  // namespace

// Chooses among three sources: the operator's own clips, the operator's own spelling, or the
// part's voice set. The part comes by value, so its strings can be moved on and outlive a
// suspension; for the operator its voice set is not read.
async::Task<audio::PcmBuffer> TransmissionRenderer::_load(SpokenPart part, audio::PhonicType phonicType,
                                                          bool isMyAudio) {
  // The operator speaks with his own recordings where he made them.
  if (isMyAudio && part.kind == SpokenPart::Kind::clip)
    co_return co_await _loader.loadOperatorClip(std::move(part.text));
  if (isMyAudio) co_return co_await _loader.loadOperatorSpelled(std::move(part.text), phonicType);
  // Named first: g++ 12 destroys a converted temporary inside a co_await operand twice.
  audio::AudioPayload payload = part.kind == SpokenPart::Kind::spelled
                                    ? audio::AudioPayload(audio::CallsignPayload{std::move(part.text), phonicType})
                                    : audio::AudioPayload(audio::CommonPayload{std::move(part.text)});
  co_return co_await _loader.loadAudio(std::move(part.voiceSet), std::move(payload));
}

// Loads the parts, then picks one of four ways to join them, filling `heard` along the way with
// what a replay needs. The transmission is held by value in the coroutine's frame, so the helpers
// can take references to it and to `heard` while they are awaited here. `life` is looked at after
// each await, and an ended one gives none instead of a partial result.
async::Task<std::optional<RenderedTransmission>> TransmissionRenderer::render(Transmission transmission,
                                                                              audio::PhonicType phonicType,
                                                                              async::LifeToken::Watch life) {
  RenderedTransmission rendered;
  training::HeardTransmission& heard = rendered.heard;
  heard.speaker = transmission.speaker;
  heard.isPileup = transmission.isPileup;
  heard.phonicType = audio::index(phonicType);
  // Read before the first part is loaded, since loading draws letter styles: this is where the
  // transmission's own draws begin.
  heard.letterStyleDraws = _loader.letterStyleDraws();
  // A caller who slows down for a struggling operator spells with the standard words, too.
  if (transmission.band && transmission.band->slower) {
    phonicType = audio::PhonicType::standard;
    heard.phonicType = audio::index(phonicType);
  }
  std::vector<audio::PcmBuffer> parts;
  for (const SpokenPart& part : transmission.parts) {
    heard.parts.push_back(
        {.spelled = part.kind == SpokenPart::Kind::spelled, .voiceSet = part.voiceSet, .text = part.text});
    // _load moves the strings out of its part, so it gets a copy: the calls and voice sets in
    // transmission.parts are read again by the helpers.
    parts.push_back(co_await _load(part, phonicType, transmission.isMyAudio));
    if (life.ended()) co_return std::nullopt;
  }
  // The band goes before plain on-air sound, and _onTheBand uses the on-air voices itself where
  // there are any. The operator's own audio passes both tests by, so no voice or signal effect is
  // put on it here.
  if (transmission.band && !transmission.isMyAudio) {
    heard.band = transmission.band;
    rendered.pcm = co_await _onTheBand(transmission, std::move(parts), heard);
    if (life.ended()) co_return std::nullopt;
  } else if (_onAir && !transmission.isMyAudio) {
    rendered.pcm = co_await _inOwnVoices(transmission, std::move(parts), heard);
    if (life.ended()) co_return std::nullopt;
  } else if (transmission.isPileup) {
    rendered.pcm = staggered(std::move(parts), _difficulty);
  } else {
    rendered.pcm = audio::concatUint8ListSync(parts);
  }
  co_return rendered;
}

// Needs _onAir to be set. A lone speaker's parts are joined first and varied as one buffer, in the
// accent _accentOf gives; a pile-up's parts are varied one by one, each in its own voice set. A
// lone transmission without a speaker comes back unvaried and leaves no pitch in `heard`.
async::Task<audio::PcmBuffer> TransmissionRenderer::_inOwnVoices(const Transmission& transmission,
                                                                 std::vector<audio::PcmBuffer> parts,
                                                                 training::HeardTransmission& heard) {
  if (!transmission.isPileup) {
    audio::PcmBuffer spoken = audio::concatUint8ListSync(parts);
    if (transmission.speaker.empty()) co_return spoken;
    const audio::VoiceVariation voice = _onAir->voiceOf(transmission.speaker, _accentOf(transmission.speaker));
    heard.pitches = {voice.pitchSemitones};
    auto vary = [spoken = std::move(spoken), voice] { return audio::applyVoiceVariation(spoken, voice); };
    co_return co_await async::onWorker(std::move(vary));
  }
  std::vector<std::string> calls;
  std::vector<audio::VoiceVariation> voices;
  for (const SpokenPart& part : transmission.parts) {
    calls.push_back(part.text);
    voices.push_back(_onAir->voiceOf(part.text, part.voiceSet));
    heard.pitches.push_back(voices.back().pitchSemitones);
  }
  // The job owns its buffers and voices, so the worker reads nothing of the renderer; _onAir is
  // used only outside it.
  auto vary = [parts = std::move(parts), voices] {
    std::vector<audio::PcmBuffer> varied;
    for (std::size_t k = 0; k < parts.size(); ++k) varied.push_back(audio::applyVoiceVariation(parts[k], voices[k]));
    return varied;
  };
  std::vector<audio::PcmBuffer> varied = co_await async::onWorker(std::move(vary));
  audio::PcmBuffer mixed = audio::mixVoicesAt(_onAir->pileup(calls, std::move(varied)));
  // Read after pileup() was called for this transmission, so these two lines must keep their
  // order.
  heard.pileupNumber = _onAir->pileupCount();
  co_return mixed;
}

// Needs transmission.band to be set. From here on speakers, parts, voices, keys and varied run in
// parallel: index k is the same speaker in each of them.
async::Task<audio::PcmBuffer> TransmissionRenderer::_onTheBand(const Transmission& transmission,
                                                               std::vector<audio::PcmBuffer> parts,
                                                               training::HeardTransmission& heard) {
  const training::HeardTransmission::OnTheBand& band = *transmission.band;
  // The speakers: a pile-up's callers each with his call, anyone else with all he says.
  std::vector<std::string> speakers;
  if (transmission.isPileup) {
    for (const SpokenPart& part : transmission.parts) speakers.push_back(part.text);
  } else {
    // A lone speaker's parts become one buffer, so that three parts still make one voice, one key
    // and one start.
    parts = {audio::concatUint8ListSync(parts)};
    speakers = {transmission.speaker};
  }
  std::vector<audio::VoiceVariation> voices;
  for (std::size_t k = 0; k < speakers.size(); ++k) {
    audio::VoiceVariation voice;
    // Without on-air sound, or for an empty speaker, the voice stays the default one and no pitch
    // is noted.
    if (_onAir && !speakers[k].empty()) {
      const std::string& voiceSet = transmission.isPileup ? transmission.parts[k].voiceSet : _accentOf(speakers[k]);
      voice = _onAir->voiceOf(speakers[k], voiceSet);
      heard.pitches.push_back(voice.pitchSemitones);
    }
    // Done before the key is made, so a slowed voice is kept apart from the same voice at full
    // pace. A tempo of 1.1 becomes 0.935.
    if (band.slower) voice.tempo *= kSlowerTempo;
    voices.push_back(voice);
  }
  // A station of a pile-up calls again and again with the very same words: what his voice made of them
  // is kept, and only what is new goes through the time-stretch.
  std::vector<VoicedBufferCache::Key> keys;
  std::vector<std::shared_ptr<const audio::PcmBuffer>> varied;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // Keys are made while `parts` is still here, as the job below takes it. What is kept is the
    // voice before the station signal, so fading and start can differ at each call.
    keys.push_back(VoicedBufferCache::keyOf(parts[k], voices[k]));
    varied.push_back(_varied.find(keys.back()));
  }
  // One trip to a worker: each voice as he speaks it (where it is not kept already), then all of them on
  // the air.
  struct Aired {
    std::vector<std::shared_ptr<const audio::PcmBuffer>> varied;
    audio::PcmBuffer mixed;
  };
  // Mutable because it fills the gaps in `varied` and then moves it out. The shared pointers keep
  // found buffers alive even if the cache lets go of them meanwhile.
  auto air = [parts = std::move(parts), voices, varied = std::move(varied), band]() mutable {
    Aired aired;
    std::vector<audio::PileupVoice> onAir;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (!varied[k]) {
        varied[k] = std::make_shared<const audio::PcmBuffer>(
            voices[k] == audio::VoiceVariation{} ? parts[k] : audio::applyVoiceVariation(parts[k], voices[k]));
      }
      const auto& where = k < band.voices.size() ? band.voices[k] : training::HeardTransmission::OnTheBand::Voice{};
      onAir.push_back({.pcm = audio::applyStationSignal(*varied[k], where.signal, where.fadeAtSeconds),
                       .start = static_cast<std::size_t>(where.startSeconds * audio::kSampleRate)});
    }
    aired.varied = std::move(varied);
    // Starts count samples while the buffer counts bytes, two to a sample: a start at sample 1000
    // puts 2000 zero bytes in front.
    if (onAir.size() == 1) {
      // One voice needs no mixing: his silence before he starts, then him.
      aired.mixed.assign(onAir.front().start * 2, 0);
      aired.mixed.insert(aired.mixed.end(), onAir.front().pcm.begin(), onAir.front().pcm.end());
    } else {
      aired.mixed = audio::mixVoicesAt(onAir);
    }
    return aired;
  };
  Aired result = co_await async::onWorker(std::move(air));
  // Voices found earlier are handed back too: a key still kept only becomes the last used, and one
  // dropped meanwhile comes in again.
  for (std::size_t k = 0; k < result.varied.size(); ++k) _varied.keep(keys[k], std::move(result.varied[k]));
  co_return std::move(result.mixed);
}

}  // namespace voxtrel::contest_run
