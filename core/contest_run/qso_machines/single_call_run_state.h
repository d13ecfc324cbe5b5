// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contest_run/qso_machines/audio_play_type.h"
#include "contest_run/qso_machines/caller_question.h"

namespace voxtrel::contest_run {

// The base of every QSO state, run mode and search-and-pounce alike. States are immutable values.
// Every concrete QSO state of both machines, so that handlers and screens read one with a switch or
// `kindAs` instead of casts.
enum class QsoStateKind {
  waitingSubmitCall,
  heAskForExchange,
  heRepeatCorrectCallAnswer,
  reportMyExchange,
  waitingSubmitMyExchange,
  qsoEnd,
  spListeningCq,
  spWaitingHisExchange,
  spQsoEnd,
  heAsksOperator,
};

struct SingleCallRunState {
  virtual ~SingleCallRunState() = default;
  [[nodiscard]] virtual QsoStateKind kind() const = 0;
};

using SingleCallRunStatePtr = std::shared_ptr<const SingleCallRunState>;

// The caller (or pile-up) has just called; the operator is to copy and submit a callsign.
struct WaitingSubmitCall final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::waitingSubmitCall;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  WaitingSubmitCall(std::string callsign, std::string exchangeText, std::vector<std::string> pileup = {})
      : call(std::move(callsign)),
        exchange(std::move(exchangeText)),
        pileupCallsigns(std::move(pileup)),
        playType(pileupCallsigns.size() < 2 ? AudioPlayTypePtr(std::make_shared<PlayCall>(call, false))
                                            : AudioPlayTypePtr(std::make_shared<PlayPileup>(pileupCallsigns))) {}
  const std::string call;
  const std::string exchange;
  const std::vector<std::string> pileupCallsigns;
  const AudioPlayTypePtr playType;
};

// The operator sent the call exactly right; the caller asks for the number (saying the operator's own
// callsign first when `repeatMyCall` is set).
struct HeAskForExchange final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::heAskForExchange;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  HeAskForExchange(std::string callsign, std::string exchangeText, std::string submitted, bool repeat)
      : call(std::move(callsign)),
        exchange(std::move(exchangeText)),
        submittedCall(std::move(submitted)),
        repeatMyCall(repeat) {}
  const std::string call;
  const std::string exchange;
  const std::string submittedCall;
  const bool repeatMyCall;
};

// The operator's call was close but wrong; the caller repeats his correct callsign.
struct HeRepeatCorrectCallAnswer final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::heRepeatCorrectCallAnswer;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  HeRepeatCorrectCallAnswer(std::string callsign, std::string exchangeText, std::vector<std::string> pileup,
                            std::string submitted)
      : call(std::move(callsign)),
        exchange(std::move(exchangeText)),
        pileupCallsigns(std::move(pileup)),
        submittedCall(std::move(submitted)),
        playType(std::make_shared<PlayCall>(call, false)) {}
  const std::string call;
  const std::string exchange;
  const std::vector<std::string> pileupCallsigns;
  const std::string submittedCall;
  const AudioPlayTypePtr playType;
};

// The operator sends the call as copied and his own exchange. `isOperateInput` tells the submit key (set)
// from the one-key command (clear).
struct ReportMyExchange final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::reportMyExchange;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  ReportMyExchange(std::string callsign, std::string exchangeText, std::string submitted, AudioPlayTypePtr play,
                   bool operateInput, std::vector<std::string> pileup = {})
      : call(std::move(callsign)),
        exchange(std::move(exchangeText)),
        submittedCall(std::move(submitted)),
        playType(std::move(play)),
        isOperateInput(operateInput),
        pileupCallsigns(std::move(pileup)) {}
  const std::string call;
  const std::string exchange;
  const std::string submittedCall;
  const AudioPlayTypePtr playType;
  const bool isOperateInput;
  // Everyone who was calling, the caller first: any of them may take the report as his.
  const std::vector<std::string> pileupCallsigns;
};

// The caller has sent (or is sending) his exchange; the operator is to copy and submit it.
struct WaitingSubmitMyExchange final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::waitingSubmitMyExchange;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  WaitingSubmitMyExchange(std::string callsign, std::string exchangeText, std::string submitted, AudioPlayTypePtr play,
                          bool operateInput)
      : call(std::move(callsign)),
        exchange(std::move(exchangeText)),
        submittedCall(std::move(submitted)),
        playType(std::move(play)),
        isOperateInput(operateInput) {}
  const std::string call;
  const std::string exchange;
  const std::string submittedCall;
  const AudioPlayTypePtr playType;
  const bool isOperateInput;
};

// The QSO is complete and is to be logged. `correctedCall` is present only when the operator changed the
// callsign after his report.
struct QsoEnd final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::qsoEnd;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  QsoEnd(std::string callsign, std::string exchangeText, std::string submitted, std::string received,
         std::optional<std::string> corrected)
      : call(std::move(callsign)),
        exchange(std::move(exchangeText)),
        submittedCall(std::move(submitted)),
        receivedExchange(std::move(received)),
        correctedCall(std::move(corrected)) {}
  const std::string call;
  const std::string exchange;
  const std::string submittedCall;
  const std::string receivedExchange;
  const std::optional<std::string> correctedCall;
};

// A lifelike caller did not copy the operator's report and asks for part of it ("AGAIN?", "NUMBER?",
// "YOUR CALL?"); the QSO waits for the operator's answer.
struct HeAsksOperator final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::heAsksOperator;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  HeAsksOperator(std::string callsign, std::string exchangeText, std::string submitted, CallerQuestion asked,
                 bool operateInput)
      : call(std::move(callsign)),
        exchange(std::move(exchangeText)),
        submittedCall(std::move(submitted)),
        question(asked),
        isOperateInput(operateInput) {}
  const std::string call;
  const std::string exchange;
  const std::string submittedCall;
  const CallerQuestion question;
  const bool isOperateInput;
};

}  // namespace voxtrel::contest_run
