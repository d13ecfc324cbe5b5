// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/event_loop.h"
#include "async/life_token.h"
#include "async/subscription_set.h"
#include "async/task.h"
#include "contest_run/band/runner_pick.h"
#include "contest_run/band/runners.h"
#include "contest_run/band/station_signals.h"
#include "contest_run/qso_machines/single_call_state_machine.h"
#include "contest_run/shared/contest_data_manager.h"
#include "contest_run/shared/band_map.h"
#include "contest_run/shared/contest_timer.h"
#include "contest_run/shared/run_recorder.h"
#include "contest_run/shared/run_timeline.h"
#include "contest_run/shared/vfo.h"
#include "contest_run/world/caller_voice.h"
#include "contest_run/world/transmission_renderer.h"
#include "training/contest_answer.h"
#include "training/training_difficulty.h"

namespace voxtrel::contest_run {

// The whole band on the air: its runners move on with the run clock, and those within the receiver's reach
// work their own pile-ups at their own moments, heard at their offsets. In search and pounce the QSO
// machine follows the runner the radio is tuned to, and the operator's call into a pile-up is answered by
// the runner's pick; in a run they are the neighbours heard around the operator's frequency, and one may
// start on top of it. Its draws come from a random stream of its own, so the band and every pick replay from the seeds
// and the operator's inputs.
class BandOnAir {
 public:
  // A runner hears a caller this far off his frequency, and the radio hears a runner's voice this far.
  static constexpr std::int64_t kHearsHz = 600;
  static constexpr std::int64_t kReachHz = 3'000;

  struct Setup {
    contest_type::RadioBand band;
    training::TrainingDifficulty difficulty = training::TrainingDifficulty::standard;
    std::int64_t questionSeed = 0;
    std::optional<std::int64_t> stationZone;
    StationSignals::ZoneOf zoneOf;
    VoiceOfCall voiceOf;
    std::string stationCall;
    std::shared_ptr<const contest_type::ContestType> contestType;
    // The operator's power against the 100 W most stations run, in dB.
    double operatorDb = 0.0;
    // An assisted run's band map, where the cluster's spots arrive; null without assistance.
    BandMap* spots = nullptr;
    // Where each runner starting, moving or stopping, and each pick, is told; nowhere when none is given.
    RunRecorder* recorder = &RunRecorder::none();
  };

  BandOnAir(Setup setup, ContestDataManager& data, ContestTimer& timer, RunTimeline& timeline, Vfo& vfo,
            Band::Draw draw);
  BandOnAir(const BandOnAir&) = delete;
  BandOnAir& operator=(const BandOnAir&) = delete;
  ~BandOnAir() { stop(); }

  // Where the QSO's station comes from: the runner the radio is on, or the nearest on the band.
  [[nodiscard]] training::AnswerSource& stations() { return *_stations; }
  // Follows the machine's station from now on; the band moves on with the run clock.
  void attach(SingleCallStateMachine& machine);
  void stop();

  [[nodiscard]] std::optional<std::int64_t> frequencyOf(const std::string& call) const;
  [[nodiscard]] const RunnerBand& runners() const { return _band; }
  // What is heard of the operator's call into the pile-up when the band answers it: his call, and what the
  // runner came back with instead of him, played at his frequency.
  struct Answer {
    std::vector<Transmission> heard;
    std::int64_t stationHz = 0;
  };
  // Enter with a call typed while the runner on frequency calls CQ: the band's answer when the runner came
  // back to someone else or with a partial, or nobody heard; none when he comes back to the operator and
  // the QSO goes on as the machine has it.
  [[nodiscard]] std::optional<Answer> pounce();
  // Plays the band's answer, once the call it answers is recorded.
  void play(Answer answer) { _answer(std::move(answer.heard), answer.stationHz).detach(); }

 private:
  class Stations;

  // Every second a wait of the run's, so that a replay moves the band on among the operator's inputs as
  // the recorded run did.
  void _scheduleTick();
  void _tick();
  // The band brought up to the run clock's second, before anything is decided on it.
  void _catchUp();
  // A runner who started or moved is spotted a while later, now and then with his call busted; what is
  // due by now arrives on the band map.
  void _spot(const RunnerHappening& happened);
  void _deliverSpots();
  // The machine's station becomes the runner the radio is on, while the operator only listens.
  void _follow();
  [[nodiscard]] const Runner* _onFrequency() const;
  [[nodiscard]] SpeechContext _speech(const std::string& call, std::string answering) const;
  // The operator's call, then what the runner came back with.
  [[nodiscard]] async::Task<void> _answer(std::vector<Transmission> heard, std::int64_t stationHz);
  // Transmissions of a runner's QSO cycle heard alongside, at his frequency, `belowDb` under his strength.
  [[nodiscard]] async::Task<void> _onTheAir(std::vector<Transmission> heard, Runner runner, double atSeconds,
                                            double belowDb);

  Setup _setup;
  ContestDataManager& _data;
  ContestTimer& _timer;
  RunTimeline& _timeline;
  Vfo& _vfo;
  Band::Draw _draw;
  RunnerBand _band;
  StationSignals _signals;
  Pcg32 _random;
  Pcg32 _spotRandom;
  Pcg32 _callerRandom;
  // The caller each runner within reach is working now.
  std::map<std::string, std::string> _callers;
  // By the second each is due.
  std::multimap<std::int64_t, BandMapEntry> _pendingSpots;
  TransmissionRenderer _renderer;
  std::unique_ptr<training::AnswerSource> _stations;
  SingleCallStateMachine* _machine = nullptr;
  // The call a runner asked for again after a partial: at his next call he is the one.
  std::optional<std::pair<std::string, std::string>> _askedFor;
  async::SubscriptionSet _subscriptions;
  async::Timer _ticking;
  async::LifeToken _life;
};

}  // namespace voxtrel::contest_run
