// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "contest_run/assist/pre_fill.h"
#include "contest_run/shared/contest_data_manager.h"
#include "contest_run/operator/contest_operation_event_handler.h"
#include "contest_run/band/lifelike_callers.h"
#include "contest_run/world/contest_state_change_handler.h"
#include "contest_run/shared/run_timeline.h"
#include "contest_run/shared/contest_timer.h"
#include "contest_run/shared/operator_input.h"
#include "contest_run/shared/run_recorder.h"
#include "contest_run/operator/key_event_handler.h"
#include "contest_run/world/on_air_voices.h"
#include "contest_run/world/band_on_air.h"
#include "contest_run/world/qrm_station.h"
#include "contest_run/shared/score_manager.h"
#include "contest_run/shared/band_map.h"
#include "contest_run/shared/vfo.h"
#include "contest_type/contest_type.h"
#include "platform/keyboard_hook.h"
#include "async/pending_count.h"
#include "async/subscription_set.h"
#include "training/replay_answer_source.h"
#include "common/session_random.h"
#include "training/run_choices.h"
#include "training/training_difficulty.h"
#include "training/training_mode.h"

namespace voxtrel::contest_run {

// One practice run: it owns the run's random source, answer source, QSO machine, score, state-change
// handler, operator-action handler and key handler, and connects them. Creating it queues the first
// caller; `stop` ends every activity of the run, and nothing of the run is reached after it is destroyed.
class ContestRunningManager {
 public:
  struct Setup {
    std::string runId;
    std::shared_ptr<const contest_type::ContestType> contestType;
    // Its mode and difficulty, and its switches: on-air sound (callers in their own voices, pile-ups as the
    // air brings them, and QRM at standard and advanced); every caller of a pile-up in his own voice (the
    // voices of the world), as on-air sound has them; lifelike callers in run and pile-up modes; a check
    // window and pre-filled exchanges.
    training::RunChoices choices;
    std::int64_t questionSeed = 0;
    std::int64_t audioSeed = 0;
    // The voice set each caller speaks with; his country's accent when none is given.
    VoiceOfCall voiceOf;
    // A drill's focus, for callers invented from the pool.
    std::optional<training::DrillFocus> drill;
    // The answers of the run to replay; none (or an empty one) invents callers from the pool.
    std::unique_ptr<training::ReplayAnswerSource> replay;
    ContestStateChangeHandler::ExhaustedCallback onExhausted;
    // Where the run reports what happens in it: the callers served and heard, the other stations, what the
    // callers did and every input of the operator. Nothing is kept when none is given.
    RunRecorder* recorder = nullptr;
    // Counts the run's QSO rows still on their way to the database.
    async::PendingCount qsoStores;
    // The week's challenge: the same callers for everyone, from the shipped pool (none of the operator's own
    // MASTER.SCP and call history), who come when the station's call has them come, so that one operator's
    // inputs under another's call do not play his run.
    bool challenge = false;
    // Where the run's waits on the world are marked (and a replay's held to the recorded run's); the
    // session's own, marked nowhere, when none is given.
    RunTimeline* timeline = nullptr;
  };

  ContestRunningManager(Setup setup, ContestDataManager& data, ContestTimer& timer, platform::KeyboardHook& keyboard);
  ContestRunningManager(const ContestRunningManager&) = delete;
  ContestRunningManager& operator=(const ContestRunningManager&) = delete;
  ~ContestRunningManager() { stop(); }

  void stop();

  [[nodiscard]] ScoreManager& scoreManager() { return *_scoreManager; }
  [[nodiscard]] ContestOperationEventHandler& contestOperationEventHandler() { return *_operationHandler; }
  [[nodiscard]] const std::string& runId() const { return _runId; }
  // The calls the check window looks in; none in a run without assistance.
  [[nodiscard]] const std::shared_ptr<const callsign::CheckPartial>& checkList() const { return _checkList; }
  [[nodiscard]] bool isStopped() const { return _stopped; }
  // Where the QSO stands, for the screens and for tests.
  [[nodiscard]] const SingleCallRunStatePtr& currentState() const { return _stateMachine->currentState(); }
  // Each state the QSO enters.
  [[nodiscard]] async::Broadcast<QsoStateKind>& qsoStateStream() { return _qsoStates; }

  // The whole band's radio and band map; null in any other run.
  [[nodiscard]] Vfo* vfo() { return _vfo.get(); }
  [[nodiscard]] const Vfo* vfo() const { return _vfo.get(); }
  [[nodiscard]] const BandMap* bandMap() const { return _bandMap.get(); }
  [[nodiscard]] BandMap* bandMap() { return _bandMap.get(); }
  // The QSOs logged under the call of a busted spot of the band map, taken as the cluster gave it.
  [[nodiscard]] std::int64_t bustedSpotsLogged() const { return _bustedSpotsLogged; }
  // The whole band's runners; null off the band.
  [[nodiscard]] const BandOnAir* bandOnAir() const { return _bandOnAir.get(); }
  // Tunes the radio, an input of the operator's; nothing once the run stopped or outside the whole band.
  void tune(std::int64_t hz);
  // Marks the station in the Call field on the band map at the radio's frequency, an input of the
  // operator's; false when there is nothing to mark.
  bool markStation();

 private:
  void _setupStateMachine();
  void _setupAssistance(Setup& setup);
  // Plain callers, or lifelike ones when the run has them: chosen once, for the whole run.
  [[nodiscard]] std::unique_ptr<CallerDecisions> _callerDecisions();
  void _setupKeyboardListener(platform::KeyboardHook& keyboard);
  void _onTransition(const SingleCallTransition& transition);

  const std::string _runId;
  const std::shared_ptr<const contest_type::ContestType> _contestType;
  // The shared services as this run uses them: without the operator's call files when it must not draw on them.
  ContestDataManager _data;
  ContestTimer& _timer;
  RunTimeline* _timeline;
  std::unique_ptr<RunTimeline> _ownTimeline;
  const training::TrainingMode _mode;
  const training::TrainingDifficulty _difficulty;
  ContestStateChangeHandler::ExhaustedCallback _onExhausted;
  RunRecorder& _recorder;
  // Where a pile-up's other stations take their exchanges from: a source of its own, so that working one of
  // them never changes the callers and exchanges the run would have had.
  const std::int64_t _companionSeed;
  VoiceOfCall _voiceOf;
  void _recordInput(std::string_view command, std::optional<std::int64_t> hz = std::nullopt);
  // Enter with a frequency typed into Call tunes there instead of calling anyone.
  [[nodiscard]] bool _tunedByTyping(OperationEvent event);
  // Enter calling the runner on frequency, answered by the band when he does not come back to the operator.
  [[nodiscard]] bool _answeredByTheBand(OperationEvent event);
  void _setupWholeBand(Setup& setup);
  bool _callersInOwnVoices;
  SessionRandom _sessionRandom;
  // The loader draws the mixed letter style from the run's random source until the run stops.
  std::unique_ptr<audio::AudioLoader::SessionRandomBinding> _randomBinding;
  ContestInputHandler& _inputHandler;
  std::unique_ptr<training::RecordingAnswerSource> _answerGenerator;
  // Shared with the QSO stores in flight: a row stored after the run stopped still counts in its score.
  std::shared_ptr<ScoreManager> _scoreManager;
  async::PendingCount _qsoStores;
  // Both none without on-air sound; no QRM at beginner either.
  std::unique_ptr<OnAirVoices> _onAirVoices;
  std::unique_ptr<QrmStation> _qrm;
  // None without lifelike callers.
  std::unique_ptr<LifelikeCallers> _lifelike;
  // Both none without assistance.
  std::shared_ptr<const callsign::CheckPartial> _checkList;
  std::unique_ptr<PreFill> _preFill;
  // Both null outside the whole band.
  std::unique_ptr<Vfo> _vfo;
  std::unique_ptr<BandMap> _bandMap;
  std::int64_t _bustedSpotsLogged = 0;
  // The whole band's runners; null off the band.
  std::unique_ptr<BandOnAir> _bandOnAir;
  std::unique_ptr<SingleCallStateMachine> _stateMachine;
  std::unique_ptr<ContestStateChangeHandler> _contestStateChangeHandler;
  std::unique_ptr<ContestOperationEventHandler> _operationHandler;
  KeyEventHandler _keyEventManager;
  async::Broadcast<QsoStateKind> _qsoStates;
  async::SubscriptionSet _keyboardSubscriptions;
  bool _stopped = false;
};

}  // namespace voxtrel::contest_run
