// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "contest_run/qso_machines/single_call_run_state.h"

namespace voxtrel::contest_run {

// The station `call` is calling CQ; the operator listens and may answer.
struct SpListeningCq final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::spListeningCq;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  SpListeningCq(std::string callsign, std::string exchangeText)
      : call(std::move(callsign)), exchange(std::move(exchangeText)) {}
  const std::string call;
  const std::string exchange;
};

// The station answered the operator's call with his callsign, "59" and its exchange.
struct SpWaitingHisExchange final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::spWaitingHisExchange;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  SpWaitingHisExchange(std::string callsign, std::string exchangeText)
      : call(std::move(callsign)), exchange(std::move(exchangeText)) {}
  const std::string call;
  const std::string exchange;
};

// The operator sent his exchange; the QSO is complete and is to be logged.
struct SpQsoEnd final : SingleCallRunState {
  static constexpr QsoStateKind kKind = QsoStateKind::spQsoEnd;
  [[nodiscard]] QsoStateKind kind() const override { return kKind; }
  SpQsoEnd(std::string callsign, std::string exchangeText, std::string myExchangeText)
      : call(std::move(callsign)), exchange(std::move(exchangeText)), myExchange(std::move(myExchangeText)) {}
  const std::string call;
  const std::string exchange;
  const std::string myExchange;
};

}  // namespace voxtrel::contest_run
