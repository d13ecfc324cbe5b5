#include "contest_run/session/enter_sends.h"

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
      {Kind::reportMyExchange, true, true, {}},
      {Kind::spListeningCq, true, false, {Event::myCall}},
      {Kind::spWaitingHisExchange, true, true, {Event::exch}},
      {Kind::qsoEnd, true, true, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(enterSends(c.state, c.hasCall, c.hasExchange), c.sends)
        << static_cast<int>(c.state) << " " << c.hasCall << c.hasExchange;
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
