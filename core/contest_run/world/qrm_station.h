// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "async/life_token.h"
#include "async/task.h"
#include "contest_run/world/caller_voice.h"
#include "contest_run/shared/contest_data_manager.h"
#include "contest_run/shared/contest_timer.h"
#include "contest_run/world/on_air_voices.h"
#include "common/session_random.h"
#include "training/training_difficulty.h"

namespace voxtrel::contest_run {

// Another station close to the run's frequency, heard under the mix from time to time with on-air sound
// at standard and advanced: somebody calling CQ or working someone, a few hundred hertz off, 10 to 20 dB
// down. Everything it says is drawn from the run's audio seed, so a replay hears it again.
class QrmStation {
 public:
  static constexpr std::chrono::seconds kShortestPause{12};
  static constexpr std::chrono::seconds kLongestPause{40};

  // Told of each transmission as it starts: the station's call and the run time in milliseconds.
  using Heard = std::function<void(const std::string& call, std::int64_t heardAtMs)>;

  // Starts at once; `stop` (or destruction) silences it for good.
  QrmStation(ContestDataManager& data, ContestTimer& timer, OnAirVoices& voices, std::int64_t audioSeed, Heard onHeard,
             VoiceOfCall voiceOf);
  QrmStation(const QrmStation&) = delete;
  QrmStation& operator=(const QrmStation&) = delete;
  ~QrmStation() { stop(); }

  void stop() { _life.end(); }

 private:
  [[nodiscard]] async::Task<void> _run();
  [[nodiscard]] async::Task<void> _transmit();
  [[nodiscard]] async::Task<audio::PcmBuffer> _spelled(const std::string& voiceSet, std::string text);
  [[nodiscard]] async::Task<audio::PcmBuffer> _clip(const std::string& voiceSet, std::string name);

  ContestDataManager& _data;
  ContestTimer& _timer;
  OnAirVoices& _voices;
  Heard _onHeard;
  VoiceOfCall _voiceOf;
  Pcg32 _random;
  async::LifeToken _life;
};

}  // namespace voxtrel::contest_run
