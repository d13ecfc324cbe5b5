// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "async/broadcast.h"

namespace voxtrel::contest_run {

// What the engine tells the input area to do, each with the number it was sent as when the codes were
// plain integers.
enum class InputControl {
  rstFilled = 10001,
  clear = 10002,
  switchCallsignAndExchange = 10003,
  submitRefused = 10004,
  // The session wrote `exchange` from the call history: the Exchange field shows it.
  exchangePreFilled = 10005,
};

// What the operator has typed, shared by every run, and the channel that tells the input area what to do.
class ContestInputHandler {
 public:
  // Written by the input area on every edit.
  std::string hisCall;
  std::string exchange;
  // Whether the RST of the current QSO has been filled in.
  bool isRstFilled = false;
  // In an assisted run: the exchange to fill in for a call, when the call history knows one. Asked when
  // the keyboard goes to the Exchange field with nothing typed there yet.
  std::function<std::optional<std::string>(const std::string& call)> preFillOf;

  void onRstFilled();
  void onSwitchCallsignAndExchange();
  // Enter could do nothing in the QSO as it stands: the input area shows it.
  void onSubmitRefused();
  // Empties the fields: at the start of every run and after every finished QSO.
  void clear();

  // One listener (the input area); codes posted before it attaches wait for it, in order.
  [[nodiscard]] async::SingleListenerBroadcast<InputControl>& inputControlStream() { return _inputControl; }

 private:
  void _offerPreFill();

  async::SingleListenerBroadcast<InputControl> _inputControl;
};

}  // namespace voxtrel::contest_run
