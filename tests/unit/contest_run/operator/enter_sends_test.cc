// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/operator/enter_sends.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

// What the pad marks as Enter's message, where the QSO stands and with what is typed.
TEST(EnterSendsTest, TheMessagesEnterSendsWhereTheQsoStands) {
  using Kind = QsoStateKind;
  using Event = OperationEvent;
  struct Case {
    Kind state;
    bool hasCall;
    bool hasExchange;
    std::vector<Event> sends;
  };
  const Case cases[] = {
      {Kind::waitingSubmitCall, true, false, {Event::hisCall, Event::exch}},
      {Kind::waitingSubmitCall, false, false, {}},
      // Both typed before the caller sent his exchange: Enter has nothing to send yet.
      {Kind::waitingSubmitCall, true, true, {}},
      {Kind::heRepeatCorrectCallAnswer, true, false, {Event::hisCall, Event::exch}},
      {Kind::waitingSubmitMyExchange, true, true, {Event::tu}},
      {Kind::waitingSubmitMyExchange, true, false, {}},
      // Typed while the caller answers the report: Enter logs him once his exchange has been heard.
      {Kind::reportMyExchange, true, true, {Event::tu}},
      {Kind::reportMyExchange, true, false, {}},
      // A caller who asked hears the report again, the exchange typed ahead or not.
      {Kind::heAsksOperator, true, true, {Event::hisCall, Event::exch}},
      {Kind::heAsksOperator, false, false, {}},
      {Kind::spListeningCq, true, false, {Event::myCall}},
      {Kind::spWaitingHisExchange, true, true, {Event::exch}},
      {Kind::qsoEnd, true, true, {}},
      // A new call typed over the TU: Enter answers him once the TU is out.
      {Kind::qsoEnd, true, false, {Event::hisCall, Event::exch}},
      {Kind::qsoEnd, false, false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(enterSends(c.state, c.hasCall, c.hasExchange), c.sends)
        << static_cast<int>(c.state) << " " << c.hasCall << c.hasExchange;
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
