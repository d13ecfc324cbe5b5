// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/contest_input_handler.h"

namespace voxtrel::contest_run {

void ContestInputHandler::onRstFilled() {
  isRstFilled = true;
  _inputControl.add(kRstFilled);
  _offerPreFill();
}

void ContestInputHandler::onSwitchCallsignAndExchange() {
  _inputControl.add(kSwitchCallsignAndExchange);
  _offerPreFill();
}

void ContestInputHandler::_offerPreFill() {
  if (!preFillOf || hisCall.empty() || !exchange.empty()) return;
  const auto filled = preFillOf(hisCall);
  if (!filled) return;
  exchange = *filled;
  _inputControl.add(kExchangePreFilled);
}

void ContestInputHandler::onSubmitRefused() { _inputControl.add(kSubmitRefused); }

void ContestInputHandler::clear() {
  hisCall.clear();
  exchange.clear();
  isRstFilled = false;
  _inputControl.add(kClear);
}

}  // namespace voxtrel::contest_run
