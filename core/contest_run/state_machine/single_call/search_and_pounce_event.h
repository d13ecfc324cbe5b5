#pragma once

#include <string>

#include "contest_run/state_machine/single_call/single_call_run_event.h"

namespace voxtrel::contest_run {

// The operator answers the station's CQ.
struct SpPounce final : SingleCallRunEvent {};

// The operator sends his exchange, which ends the QSO.
struct SpSubmitHisExchange final : SingleCallRunEvent {
  explicit SpSubmitHisExchange(std::string myExchangeText) : myExchange(std::move(myExchangeText)) {}
  const std::string myExchange;
};

}  // namespace voxtrel::contest_run
