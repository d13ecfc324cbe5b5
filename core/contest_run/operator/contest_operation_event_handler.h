// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/pcm.h"
#include "common/trim.h"
#include "contest_run/shared/contest_data_manager.h"
#include "contest_run/shared/operation_event.h"
#include "contest_run/shared/wait_audio_not_playing.h"
#include "contest_run/qso_machines/single_call_state_machine.h"
#include "contest_type/contest_type.h"
#include "async/task.h"

namespace voxtrel::contest_run {

// Carries out the operator's commands during one run: first the operator's own transmission goes to the
// player, then the command's effect goes to the QSO machine. Commands run concurrently; every decision
// reads the machine's state and the input fields when it is made. After `dispose` nothing of a command
// still under way touches the run.
class ContestOperationEventHandler {
 public:
  ContestOperationEventHandler(ContestDataManager& data, std::string runId,
                               std::shared_ptr<const contest_type::ContestType> contestType, ContestInputHandler& input,
                               SingleCallStateMachine& machine, RunTimeline& timeline);
  ContestOperationEventHandler(const ContestOperationEventHandler&) = delete;
  ContestOperationEventHandler& operator=(const ContestOperationEventHandler&) = delete;
  ~ContestOperationEventHandler() { dispose(); }

  [[nodiscard]] async::Task<void> handleOperationEvent(OperationEvent event);
  // The space key: the operator has dealt with the RST of this QSO.
  void handleInputAreaEvent(InputAreaEvent event);
  void transition(SingleCallRunEventPtr event);
  // Each state the QSO enters: an Enter held for it is taken now.
  void qsoMovedOn(const SingleCallRunStatePtr& state);
  void dispose() { _life.end(); }
  // Told every command as it is given, before its audio and its effect on the QSO.
  void onCommand(std::function<void(OperationEvent)> listener) { _onCommand = std::move(listener); }

  [[nodiscard]] async::Task<audio::PcmBuffer> obtainMyCqAudioData();
  [[nodiscard]] async::Task<audio::PcmBuffer> obtainMySentExchangeAudioData();
  [[nodiscard]] async::Task<audio::PcmBuffer> obtainHisCallAndMyExchange(std::string callsign);

 private:
  [[nodiscard]] async::Task<void> _playAudioByOperationEvent(OperationEvent event);
  [[nodiscard]] async::Task<void> _handleOperationEventBusiness(OperationEvent event);
  [[nodiscard]] async::Task<void> _handleHisCall();
  // Enter with the fields as they stand when it is pressed.
  [[nodiscard]] async::Task<void> _handleSubmit(bool isOperateInput);
  [[nodiscard]] async::Task<void> _submit(std::string call, std::string exchange, bool isOperateInput);
  // An Enter given while the other side has the QSO (the caller answering the report, the TU going out)
  // is kept with the fields as they were and taken once the QSO is back with the operator.
  struct HeldEnter {
    QsoStateKind heldIn;
    std::string call;
    std::string exchange;
  };
  [[nodiscard]] bool _holdsEnter(QsoStateKind state, bool hasCall, bool hasExchange) const;
  [[nodiscard]] async::Task<void> _takeHeldEnter(HeldEnter held, SingleCallRunStatePtr state);
  // The operator has sent his report: the keyboard goes to the exchange, with the RST filled.
  void _exchangeNext();
  // F4 with the call of the station calling CQ typed: he is called as Enter calls him.
  [[nodiscard]] bool _pounces(OperationEvent event) const;
  [[nodiscard]] async::Task<void> _handleHisCallAndMyExchange();
  // A step taken by Enter: when the QSO cannot take it, the operator is told.
  void _submitTransition(SingleCallRunEventPtr event);
  void _refuseSubmit(const SingleCallRunState& state, const std::string& wanted);
  // The exchange the operator sends in the next QSO of this run.
  [[nodiscard]] async::Task<std::string> _myExchange();
  [[nodiscard]] async::Task<audio::PcmBuffer> _spelled(std::string text);
  [[nodiscard]] async::Task<audio::PcmBuffer> _common(std::string clip);
  [[nodiscard]] const std::string& _hisCall() const { return _input.hisCall; }
  // The part of a call sent as a query: the Call field's text before a final "?"; none without one.
  [[nodiscard]] std::optional<std::string> _queriedPart() const;
  // The query's own transmission: the part spelled, then "AGN?".
  [[nodiscard]] async::Task<audio::PcmBuffer> _queryAudio(std::string partial);
  void _query(const std::string& partial);
  // Blanks around the exchange are not part of it.
  [[nodiscard]] std::string _exchange() const { return std::string(trim(_input.exchange)); }

  ContestDataManager& _data;
  const std::string _runId;
  const std::shared_ptr<const contest_type::ContestType> _contestType;
  ContestInputHandler& _input;
  SingleCallStateMachine& _machine;
  RunTimeline& _timeline;
  std::function<void(OperationEvent)> _onCommand;
  std::optional<HeldEnter> _heldEnter;
  async::LifeToken _life;
};

}  // namespace voxtrel::contest_run
