// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/qrm_station.h"

#include <cmath>

#include "async/main_loop.h"
#include "async/worker_pool.h"
#include "audio/frequency_shift.h"
#include "audio/voice_variation.h"
#include "audio/concat_bytes.h"
#include "contest_run/world/caller_voice.h"
#include "logging/log.h"

namespace voxtrel::contest_run {
namespace {

// Runs one background loop that waits a random pause and then plays one transmission of another
// station alongside the run's sound. A transmission draws its content first, loads its clips one
// after another, shapes them on a worker and hands the result to the player. `_life` ends all
// this: the object may be gone when a suspended coroutine resumes, so the code asks its local
// watch before it touches members again. A new `co_await` followed by member access needs the same
// check.
constexpr const char* kCategory = "contest.qrm";

// The station, as the receiver hears it: his own voice, off frequency, well below the run.
audio::PcmBuffer asHeardOffFrequency(const audio::PcmBuffer& spoken, const audio::VoiceVariation& voice, double hz,
                                     double db) {
  audio::PcmBuffer heard = audio::shiftFrequency(audio::applyVoiceVariation(spoken, voice), hz);
  // At -20 dB the amplitude is multiplied by 0.1, at -10 dB by about 0.32.
  const double gain = std::pow(10.0, db / 20.0);
  for (std::size_t i = 0; i < audio::sampleCount(heard); ++i) {
    audio::setSample(heard, i, audio::clampToSample(audio::sampleAt(heard, i) * gain));
  }
  return heard;
}

}  // namespace

QrmStation::QrmStation(ContestDataManager& data, ContestTimer& timer, OnAirVoices& voices, std::int64_t audioSeed,
                       Heard onHeard, VoiceOfCall voiceOf)
    : _data(data),
      _timer(timer),
      _voices(voices),
      _onHeard(std::move(onHeard)),
      _voiceOf(std::move(voiceOf)),
      _random(static_cast<std::uint64_t>(SessionRandom::_derive(audioSeed, "qrm"))) {
  // Started in the body, when `_life` and the other members are already built. Nobody holds the
  // detached task, so `_life` is the way to end it.
  _run().detach();
}

async::Task<void> QrmStation::_run() {
  const async::LifeToken::Watch life = _life.watch();
  // The 1 makes the longest pause reachable: 40 - 12 + 1 = 29 values, 0 to 28, added to 12 s.
  const auto pauses = static_cast<std::uint32_t>((kLongestPause - kShortestPause).count() + 1);
  while (!life.ended()) {
    co_await async::sleep(kShortestPause + std::chrono::seconds(_random.nextBelow(pauses)));
    if (life.ended()) co_return;
    try {
      co_await _transmit();
    } catch (const std::exception& error) {
      // The run goes on without this one; the next comes after the next pause.
      if (!life.ended()) logging::log().warn("QRM transmission failed", kCategory, {.error = error});
    }
  }
}

// `voiceSet` is a reference kept across the suspension; it stays valid because `_transmit` holds
// the string in its own frame while it awaits this.
async::Task<audio::PcmBuffer> QrmStation::_spelled(const std::string& voiceSet, std::string text) {
  // Standard letters: a mixed style would draw from the run's random source and shift the callers' styles.
  audio::AudioPayload payload = audio::CallsignPayload{std::move(text), audio::PhonicType::standard};
  co_return co_await _data.audioLoader.loadAudio(voiceSet, std::move(payload));
}

async::Task<audio::PcmBuffer> QrmStation::_clip(const std::string& voiceSet, std::string name) {
  audio::AudioPayload payload = audio::CommonPayload{std::move(name)};
  co_return co_await _data.audioLoader.loadAudio(voiceSet, std::move(payload));
}

async::Task<void> QrmStation::_transmit() {
  const async::LifeToken::Watch life = _life.watch();
  const auto& pool = _data.callsignLoader.callsigns();
  // With no calls loaded this transmission is skipped, and the loop tries again after the next
  // pause.
  if (pool.empty()) co_return;
  const std::string call = pool[_random.nextBelow(static_cast<std::uint32_t>(pool.size()))];
  // Drawn even when the station calls CQ and works nobody, as is the serial, so both kinds of
  // transmission use up the same draws.
  const std::string worked = pool[_random.nextBelow(static_cast<std::uint32_t>(pool.size()))];
  const std::string voiceSet = _voiceOf(call);
  const bool callsCq = _random.nextDouble() < 0.5;
  const double offsetHz = (_random.nextDouble() < 0.5 ? -1.0 : 1.0) * (200.0 + 400.0 * _random.nextDouble());
  const double db = -10.0 - 10.0 * _random.nextDouble();
  const std::string serial = std::to_string(1 + _random.nextBelow(999));

  std::vector<audio::PcmBuffer> parts;
  if (callsCq) {
    // "CQ contest, <call> <call>".
    parts.push_back(co_await _clip(voiceSet, "CQ.wav"));
    if (life.ended()) co_return;
    parts.push_back(co_await _spelled(voiceSet, call));
    if (life.ended()) co_return;
    audio::PcmBuffer again = parts.back();
    parts.push_back(std::move(again));
  } else {
    // Working someone: "<his call> 5 9 <number>".
    parts.push_back(co_await _spelled(voiceSet, worked));
    if (life.ended()) co_return;
    parts.push_back(co_await _clip(voiceSet, "5_9.wav"));
    if (life.ended()) co_return;
    parts.push_back(co_await _spelled(voiceSet, serial));
    if (life.ended()) co_return;
  }
  // Copied, since `voiceOf` returns a reference into its map and the worker needs a value of its
  // own. Asking also records the pitch of a station new to the run, so the next new caller of that
  // voice set is set apart from it.
  const audio::VoiceVariation voice = _voices.voiceOf(call, voiceSet);
  // Captures values and not `this`, so the worker can finish even if the station is destroyed
  // meanwhile.
  auto render = [spoken = audio::concatUint8ListSync(parts), voice, offsetHz, db] {
    return asHeardOffFrequency(spoken, voice, offsetHz, db);
  };
  audio::PcmBuffer heard = co_await async::onWorker(std::move(render));
  if (life.ended()) co_return;
  _data.audioPlayer.playAlongside(std::move(heard));
  if (_onHeard) _onHeard(call, _timer.runTimeAt(async::mainLoop().monotonicNow()).count());
  logging::log().info("QRM heard", kCategory,
                      {{"call", call},
                       {"callsCq", callsCq},
                       {"offsetHz", static_cast<std::int64_t>(offsetHz)},
                       {"levelDb", static_cast<std::int64_t>(db)},
                       {"elapsedSeconds", _timer.elapsed().count()}});
}

}  // namespace voxtrel::contest_run
