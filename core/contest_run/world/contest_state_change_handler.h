// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/pcm.h"
#include "contest_run/world/caller_decisions.h"
#include "contest_run/world/caller_voice.h"
#include "contest_run/shared/contest_data_manager.h"
#include "contest_run/shared/contest_timer.h"
#include "contest_run/world/on_air_voices.h"
#include "contest_run/shared/operation_event.h"
#include "contest_run/world/station_speech.h"
#include "contest_run/shared/run_timeline.h"
#include "contest_run/world/transmission_renderer.h"
#include "contest_run/shared/wait_audio_not_playing.h"
#include "contest_run/shared/score_manager.h"
#include "contest_run/qso_machines/single_call_state_machine.h"
#include "contest_type/contest_type.h"
#include "async/event_loop.h"
#include "async/pending_count.h"
#include "training/training_difficulty.h"

namespace voxtrel::contest_run {

// How the callers of a run sound: the voice set of each, and whether each caller of a pile-up speaks in his
// own (else the pile-up is heard in the voice of the station that answers).
struct CallerVoices {
  VoiceOfCall of;
  bool eachOwn = false;
  // On the whole band, where each station transmits, heard at his offset from the receiver; none there
  // (and off the band) for a station heard as he is.
  std::function<std::optional<std::int64_t>(const std::string& call)> frequencyOf;
};

// The simulated world's side of a run. For every state the QSO machine enters it arms the retry timer,
// plays what the station says (`stationSpeech`), decides on the operator's report, logs a finished QSO, keeps the score
// and brings on the next caller, or ends the run when no caller is left.
class ContestStateChangeHandler {
 public:
  using ExhaustedCallback = std::function<void(const std::string& reason)>;
  // A caller's transmission given to the player: the segment's number and what it was rendered from.
  using HeardCallback = std::function<void(std::uint64_t segment, const training::HeardTransmission& heard)>;
  // The run the world plays: its parts, each of which outlives the handler.
  struct Run {
    std::string id;
    ContestTimer& timer;
    // Where the run's waits on the world are marked, and a replay's are held to the recorded run's.
    RunTimeline& timeline;
    std::shared_ptr<const contest_type::ContestType> contestType;
    ContestDataManager& data;
    SingleCallStateMachine& machine;
    std::shared_ptr<ScoreManager> score;
    // Counts the run's QSO rows still on their way to the database.
    async::PendingCount qsoStores;
    ExhaustedCallback onExhausted;
  };
  // How the run sounds.
  struct Sound {
    training::TrainingDifficulty difficulty = training::TrainingDifficulty::standard;
    CallerVoices voices;
    // None without on-air sound.
    OnAirVoices* onAir = nullptr;
    HeardCallback onHeard;
  };
  static constexpr std::chrono::seconds kRetryDelay{10};
  // A longer exchange takes longer to say and to type (Sweepstakes' five values): the caller waits this
  // much longer for each value past the first.
  static constexpr std::chrono::seconds kRetryDelayPerValue{2};
  static constexpr std::chrono::milliseconds kReportDecisionDelay{500};

  // `callers` decide who calls and how they answer, plain or lifelike, for the whole run.
  ContestStateChangeHandler(Run run, Sound sound, std::unique_ptr<CallerDecisions> callers);
  ContestStateChangeHandler(const ContestStateChangeHandler&) = delete;
  ContestStateChangeHandler& operator=(const ContestStateChangeHandler&) = delete;
  ~ContestStateChangeHandler() { dispose(); }

  // Starts on the next loop turn: a listener of the machine never sends the machine an event from inside
  // its own notification.
  void handleToState(SingleCallRunStatePtr state, SingleCallRunEventPtr event = nullptr);
  // Each command the operator gives, as he gives it: the callers may hear it.
  void operatorCommand(OperationEvent event);
  void dispose();

 private:
  // What a finished QSO logs, fixed when the machine enters its end.
  struct FinishedQso {
    std::string trueCall;
    std::string trueExchange;
    std::string loggedCall;
    std::string loggedExchange;
    // Search and pounce logs the Call and Exchange fields as they stand, not what the machine carried.
    bool loggedFromFields = false;
    // The row to store; absent when the logged call or exchange is empty.
    std::optional<db::QsoTableData> row;
    // Held from the moment the row is fixed until it is stored, so that the run's review waits for it.
    async::PendingCount::Hold storing;
  };

  [[nodiscard]] std::optional<FinishedQso> _finishedQso(const SingleCallRunState& state);
  [[nodiscard]] async::Task<void> _handleToState(SingleCallRunStatePtr state, SingleCallRunEventPtr event,
                                                 std::optional<FinishedQso> finished);
  void _setupRetryTimer(const SingleCallRunState& state);
  // The retry timer of `state`, armed once what it says has been heard, while it is still the QSO's state.
  [[nodiscard]] async::Task<void> _retryAfterHeard(SingleCallRunStatePtr state);
  [[nodiscard]] async::Task<void> _playAudioByStateChange(SingleCallRunStatePtr state, SingleCallRunEventPtr event);
  [[nodiscard]] async::Task<void> _handleReportMyExchange(SingleCallRunStatePtr report);
  [[nodiscard]] async::Task<void> _logQsoAndAdvance(FinishedQso qso);
  // Waits for the next caller's turn: once what plays has been heard, or, when he starts `overTheTu` before
  // the operator's TU ends, over its last words. False when the run ended meanwhile.
  [[nodiscard]] async::Task<bool> _nextCallerStarts(std::optional<std::chrono::milliseconds> overTheTu);
  // No caller is left: the run ends once what is playing has been heard.
  [[nodiscard]] async::Task<void> _endAnswers(std::string reason);
  // The callers changed while nobody was answered: the machine takes the new ones.
  void _callersChanged(const CallersNow& now);
  void _add(RenderedTransmission rendered, bool isMyAudio, bool reset, const std::string& speaker);
  // A station heard at once with whatever plays: a tail-ender over the TU, a doubler over the report.
  [[nodiscard]] async::Task<void> _playOver(Transmission transmission, async::LifeToken::Watch life);
  [[nodiscard]] const std::string& _stationCallsign();

  const std::string _runId;
  ContestTimer& _timer;
  const std::shared_ptr<const contest_type::ContestType> _contestType;
  ContestDataManager& _data;
  SingleCallStateMachine& _machine;
  const std::shared_ptr<ScoreManager> _scoreManager;
  async::PendingCount _qsoStores;
  ExhaustedCallback _onExhausted;
  // None without on-air sound.
  OnAirVoices* _onAirVoices;
  CallerVoices _voices;
  TransmissionRenderer _renderer;
  HeardCallback _onHeard;
  std::optional<std::string> _stationCall;
  // Run-mode QSOs logged so far: the serial number sent in the next one follows them.
  int _loggedQsos = 0;
  const std::unique_ptr<CallerDecisions> _callers;
  // Where the run's waits on the world are marked, and a replay's are held to the recorded run's.
  RunTimeline& _timeline;
  // When the operator's closing TU will have been heard, and whether the next caller starts over it.
  async::MonotonicTime _closingEndsAt;
  bool _tailEndsNext = false;
  async::Timer _retryTimer;
  async::LifeToken _life;
};

}  // namespace voxtrel::contest_run
