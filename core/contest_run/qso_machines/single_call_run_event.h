// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contest_run/qso_machines/audio_play_type.h"
#include "contest_run/qso_machines/caller_question.h"

namespace voxtrel::contest_run {

// The base of every QSO event, run mode and search-and-pounce alike. Events are immutable values.
// Every concrete QSO event of both machines, so that handlers and screens read one with a switch or
// `kindAs` instead of casts.
enum class QsoEventKind {
  nextCall,
  retry,
  submitCall,
  submitCallAndHisExchange,
  submitHisExchange,
  submitMyExchange,
  receiveExchange,
  receiveExchangeFrom,
  callsignInvalid,
  spPounce,
  spSubmitHisExchange,
  askExchange,
  askCall,
  queryPartialCall,
  callersChanged,
  callerAnswers,
  callerAsks,
  sendMyCall,
};

struct SingleCallRunEvent {
  virtual ~SingleCallRunEvent() = default;
  [[nodiscard]] virtual QsoEventKind kind() const = 0;
};

using SingleCallRunEventPtr = std::shared_ptr<const SingleCallRunEvent>;

// The next caller, after a finished QSO.
struct NextCall final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::nextCall;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  NextCall(std::string callsign, std::string exchangeText, std::vector<std::string> pileup)
      : call(std::move(callsign)), exchange(std::move(exchangeText)), pileupCallsigns(std::move(pileup)) {}
  const std::string call;
  const std::string exchange;
  const std::vector<std::string> pileupCallsigns;
};

// The retry timer ran out, or the operator asked for a repeat.
struct Retry final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::retry;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
};

// The operator sent the caller's callsign as typed.
struct SubmitCall final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::submitCall;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  explicit SubmitCall(std::string callsign) : call(std::move(callsign)) {}
  const std::string call;
};

// The operator sent the caller's callsign and his own exchange in one go.
struct SubmitCallAndHisExchange final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::submitCallAndHisExchange;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  SubmitCallAndHisExchange(std::string callsign, std::string myExchangeText, bool operateInput)
      : call(std::move(callsign)), myExchange(std::move(myExchangeText)), isOperateInput(operateInput) {}
  const std::string call;
  const std::string myExchange;
  const bool isOperateInput;
};

// The operator sent his exchange (the caller's call was already confirmed).
struct SubmitHisExchange final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::submitHisExchange;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
};

// The operator submitted the received exchange, with the callsign field as it stands.
struct SubmitMyExchange final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::submitMyExchange;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  SubmitMyExchange(std::string exchangeText, std::string callsign)
      : exchange(std::move(exchangeText)), call(std::move(callsign)) {}
  const std::string exchange;
  const std::string call;
};

// The caller accepts the callsign in the operator's report.
struct ReceiveExchange final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::receiveExchange;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
};

// Another station of the pile-up takes the operator's report as his own: the call sent was his (or close to
// it). He becomes the QSO's caller and sends his exchange; the one who called first waits.
struct ReceiveExchangeFrom final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::receiveExchangeFrom;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  ReceiveExchangeFrom(std::string callsign, std::string exchangeText)
      : call(std::move(callsign)), exchange(std::move(exchangeText)) {}
  const std::string call;
  const std::string exchange;
};

// The caller rejects the callsign in the operator's report.
struct CallsignInvalid final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::callsignInvalid;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
};

// The operator asked for the exchange alone ("NR?"): the station repeats only his exchange.
struct AskExchange final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::askExchange;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
};

// The operator asked for the call alone ("CALL?"): the station repeats only his callsign.
struct AskCall final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::askCall;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
};

// The operator sent part of a call with "AGN?": only the callers whose call holds it call again.
struct QueryPartialCall final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::queryPartialCall;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  explicit QueryPartialCall(std::string part) : partial(std::move(part)) {}
  const std::string partial;
};

// Lifelike callers: the stations calling changed while the operator answered nobody (some gave up, some
// joined, one was sent B4). The first is the caller now.
struct CallersChanged final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::callersChanged;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  CallersChanged(std::string callsign, std::string exchangeText, std::vector<std::string> pileup)
      : call(std::move(callsign)), exchange(std::move(exchangeText)), pileupCallsigns(std::move(pileup)) {}
  const std::string call;
  const std::string exchange;
  const std::vector<std::string> pileupCallsigns;
};

// A lifelike caller answers the operator's report in his own way: `playType` is what he says (a
// correction of his call, a wrong call taken, a number put right).
struct CallerAnswers final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::callerAnswers;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  explicit CallerAnswers(AudioPlayTypePtr play) : playType(std::move(play)) {}
  const AudioPlayTypePtr playType;
};

// A lifelike caller asks for part of the operator's report instead of sending his exchange.
struct CallerAsks final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::callerAsks;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  explicit CallerAsks(CallerQuestion asked) : question(asked) {}
  const CallerQuestion question;
};

// The operator sent his own call (the <my> key), answering a caller who asked for it.
struct SendMyCall final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::sendMyCall;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
};

}  // namespace voxtrel::contest_run
