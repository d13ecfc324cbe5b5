// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "contest_run/qso_machines/single_call_run_event.h"

namespace voxtrel::contest_run {

// The operator answers the station's CQ.
struct SpPounce final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::spPounce;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
};

// The operator sends his exchange, which ends the QSO.
struct SpSubmitHisExchange final : SingleCallRunEvent {
  static constexpr QsoEventKind kKind = QsoEventKind::spSubmitHisExchange;
  [[nodiscard]] QsoEventKind kind() const override { return kKind; }
  explicit SpSubmitHisExchange(std::string myExchangeText) : myExchange(std::move(myExchangeText)) {}
  const std::string myExchange;
};

}  // namespace voxtrel::contest_run
