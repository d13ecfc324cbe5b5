/*
 * Passes requests for the input area on through one control stream. Where a request also changes
 * the handler's own fields, they are changed before it is posted.
 */
#include "contest_run/session/contest_input_handler.h"

namespace voxtrel::contest_run {

void ContestInputHandler::onRstFilled() {
  isRstFilled = true;
  _inputControl.add(kRstFilled);
}

void ContestInputHandler::onSwitchCallsignAndExchange() { _inputControl.add(kSwitchCallsignAndExchange); }

void ContestInputHandler::onSubmitRefused() { _inputControl.add(kSubmitRefused); }

void ContestInputHandler::clear() {
  hisCall.clear();
  exchange.clear();
  isRstFilled = false;
  _inputControl.add(kClear);
}

}  // namespace voxtrel::contest_run
