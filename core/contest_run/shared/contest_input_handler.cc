// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/contest_input_handler.h"

namespace voxtrel::contest_run {

// The input area gets `rstFilled` first, then `exchangePreFilled` if an exchange was found.
void ContestInputHandler::onRstFilled() {
  isRstFilled = true;
  _inputControl.add(InputControl::rstFilled);
  _offerPreFill();
}

void ContestInputHandler::onSwitchCallsignAndExchange() {
  _inputControl.add(InputControl::switchCallsignAndExchange);
  _offerPreFill();
}

void ContestInputHandler::_offerPreFill() {
  // Only an empty exchange is filled, so a second switch to the field leaves what is there.
  if (!preFillOf || hisCall.empty() || !exchange.empty()) return;
  const auto filled = preFillOf(hisCall);
  if (!filled) return;
  // Written before the code is posted, so whoever acts on the code finds the exchange in place.
  exchange = *filled;
  _inputControl.add(InputControl::exchangePreFilled);
}

void ContestInputHandler::onSubmitRefused() { _inputControl.add(InputControl::submitRefused); }

void ContestInputHandler::clear() {
  hisCall.clear();
  exchange.clear();
  isRstFilled = false;
  _inputControl.add(InputControl::clear);
}

}  // namespace voxtrel::contest_run
