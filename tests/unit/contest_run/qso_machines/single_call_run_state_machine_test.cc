// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/qso_machines/single_call_run_state_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "contest_run/qso_machines/kind_as.h"

#include "support/scoped_logger.h"

namespace voxtrel::contest_run {
namespace {

// A wrong kind is recorded as a failure without stopping the test, and null is returned. Calling
// it without using the result is therefore a check in itself.
template <class T>
std::shared_ptr<const T> as(const SingleCallRunStatePtr& state) {
  auto cast = kindAs<T>(state);
  EXPECT_NE(cast, nullptr) << "state is not of the expected kind";
  return cast;
}

// The pointer returned leads into the play object and owns nothing, so the state holding the play
// must stay alive while it is used. The play itself must not be null.
template <class T>
const T* playAs(const AudioPlayTypePtr& play) {
  const auto* cast = kindAs<T>(*play);
  EXPECT_NE(cast, nullptr) << "play type is not of the expected kind";
  return cast;
}

class RunModeMachineTest : public ::testing::Test {
 protected:
  // Replaces the machine but leaves heard as it is. A test that starts more than once may look
  // only at the last entry, not at the whole list.
  void start(std::vector<std::string> pileup = {}) {
    machine = initSingleCallRunStateMachine(std::make_shared<WaitingSubmitCall>("DL1ABC", "15", std::move(pileup)),
                                            [this](const SingleCallTransition& t) { heard.push_back(t.isValid()); });
  }
  SingleCallRunStatePtr send(SingleCallRunEventPtr event) { return machine->transition(event); }

  std::unique_ptr<SingleCallStateMachine> machine;
  std::vector<bool> heard;
};

// A list with one caller is played like an empty one, as a single call. Only from two callers on
// does it become a pile-up.
TEST_F(RunModeMachineTest, WaitingSubmitCallPlaysASingleCallerOrAPileup) {
  struct Case {
    std::vector<std::string> pileup;
    bool pileupPlay;
  };
  for (const auto& [pileup, pileupPlay] : {Case{{}, false}, Case{{"DL1ABC"}, false}, Case{{"DL1ABC", "K1XX"}, true}}) {
    WaitingSubmitCall state("DL1ABC", "15", pileup);
    if (pileupPlay) {
      EXPECT_EQ(playAs<PlayPileup>(state.playType)->pileupCallsigns, pileup);
    } else {
      const auto* play = playAs<PlayCall>(state.playType);
      EXPECT_EQ(play->call, "DL1ABC");
      EXPECT_FALSE(play->isMyAudio);
    }
  }
}

TEST_F(RunModeMachineTest, SubmittedCallDecidesTheCallersAnswer) {
  struct Case {
    const char* submitted;
    const char* expectedKind;
  };
  // The right call is confirmed and a call one character off makes him repeat his own. An unlike
  // call, or the right one in small letters, leaves everybody waiting.
  for (const auto& [submitted, expectedKind] :
       {Case{"DL1ABC", "HeAskForExchange"}, Case{"DL1AB", "HeRepeatCorrectCallAnswer"},
        Case{"DL2ABC", "HeRepeatCorrectCallAnswer"}, Case{"K7XYZ", "WaitingSubmitCall"},
        Case{"dl1abc", "WaitingSubmitCall"}}) {
    start({"DL1ABC", "K1XX"});
    auto next = send(std::make_shared<SubmitCall>(submitted));
    // The type's name as the compiler gives it may carry extra characters around the class name,
    // so it is searched rather than compared.
    const std::string kind = typeid(*next).name();
    EXPECT_NE(kind.find(expectedKind), std::string::npos) << submitted;
    if (auto ask = kindAs<HeAskForExchange>(next)) {
      // He does not say the operator's call again on the first answer; a Retry from this state is
      // what sets the flag.
      EXPECT_FALSE(ask->repeatMyCall);
      EXPECT_EQ(ask->submittedCall, submitted);
    }
    if (auto repeat = kindAs<HeRepeatCorrectCallAnswer>(next)) {
      EXPECT_EQ(playAs<PlayCall>(repeat->playType)->call, "DL1ABC");
      // The other callers are carried along while he corrects his call, not dropped at the first
      // near match.
      EXPECT_EQ(repeat->pileupCallsigns.size(), 2U);
    }
    if (auto again = kindAs<WaitingSubmitCall>(next)) {
      EXPECT_EQ(again->pileupCallsigns.size(), 2U);
    }
  }
}

TEST_F(RunModeMachineTest, CleanQsoPath) {
  start();
  as<HeAskForExchange>(send(std::make_shared<SubmitCall>("DL1ABC")));
  auto waiting = as<WaitingSubmitMyExchange>(send(std::make_shared<SubmitHisExchange>()));
  // The exchange played is the caller's own, given to the machine at the start, not anything the
  // operator sent.
  EXPECT_EQ(playAs<PlayExchange>(waiting->playType)->exchange, "15");
  // False when the call and the exchange went out as separate events. After a report sent in one
  // piece it is true, as the report tests show.
  EXPECT_FALSE(waiting->isOperateInput);
  auto end = as<QsoEnd>(send(std::make_shared<SubmitMyExchange>("15", "DL1ABC")));
  EXPECT_EQ(end->receivedExchange, "15");
  // The call typed at the end equals the one submitted before, so there is nothing to correct.
  EXPECT_FALSE(end->correctedCall.has_value());
  auto next = as<WaitingSubmitCall>(send(std::make_shared<NextCall>("K1ABC", "5", std::vector<std::string>{})));
  EXPECT_EQ(next->call, "K1ABC");
  EXPECT_EQ(heard, std::vector<bool>(4, true));
}

// Questions leave the QSO where it is (a pile-up stays whole for the retry), except CALL? after the call
// was confirmed, which has him say it again; a question a state has no answer for is refused.
TEST_F(RunModeMachineTest, TheOperatorsQuestionsKeepTheQsoWhereItIs) {
  start({"DL1ABC", "K1XYZ"});
  for (const SingleCallRunEventPtr& question : std::initializer_list<SingleCallRunEventPtr>{
           std::make_shared<QueryPartialCall>("XY"), std::make_shared<AskCall>()}) {
    const auto again = as<WaitingSubmitCall>(send(question));
    EXPECT_EQ(again->pileupCallsigns, (std::vector<std::string>{"DL1ABC", "K1XYZ"}));
  }
  const auto before = machine->currentState();
  // Nobody has been answered yet, so there is no exchange to ask for. The refusal returns null and
  // must leave the current state untouched.
  EXPECT_EQ(send(std::make_shared<AskExchange>()), nullptr);
  EXPECT_EQ(machine->currentState(), before);
  as<HeAskForExchange>(send(std::make_shared<SubmitCall>("DL1ABC")));
  const auto repeating = as<HeRepeatCorrectCallAnswer>(send(std::make_shared<AskCall>()));
  // The call already submitted survives the detour, so the exchange can follow at once without
  // typing the call again.
  EXPECT_EQ(repeating->submittedCall, "DL1ABC");
  auto waiting = as<WaitingSubmitMyExchange>(send(std::make_shared<SubmitHisExchange>()));
  for (const SingleCallRunEventPtr& question :
       std::initializer_list<SingleCallRunEventPtr>{std::make_shared<AskExchange>(), std::make_shared<AskCall>()}) {
    const auto same = as<WaitingSubmitMyExchange>(send(question));
    EXPECT_EQ(same->playType, waiting->playType) << "a retry afterwards is heard as before";
  }
  // The single false is the exchange question asked too early, third in the order sent. The other
  // seven events were all accepted.
  EXPECT_EQ(heard, (std::vector<bool>{true, true, false, true, true, true, true, true}));
}

TEST_F(RunModeMachineTest, ReportPathAndTheCallersReaction) {
  struct Case {
    const char* submitted;
    const char* playKind;
  };
  // With the right call he sends just his exchange. With one letter wrong he adds his call, so
  // that the operator can correct it. With an unlike call he stays silent, but the state is
  // reached all the same.
  for (const auto& [submitted, playKind] :
       {Case{"DL1ABC", "PlayExchange"}, Case{"DL1ABX", "PlayCallExchange"}, Case{"K7XYZ", "NoPlay"}}) {
    start();
    auto report = as<ReportMyExchange>(send(std::make_shared<SubmitCallAndHisExchange>(submitted, "59 001", true)));
    const auto* myReport = playAs<PlayCallExchange>(report->playType);
    EXPECT_EQ(myReport->call, submitted);
    EXPECT_EQ(myReport->exchange, "59 001");
    // While the report plays it is the operator's own audio. The caller's reply comes only with
    // the next state, after ReceiveExchange.
    EXPECT_TRUE(myReport->isMyAudio);
    auto waiting = as<WaitingSubmitMyExchange>(send(std::make_shared<ReceiveExchange>()));
    EXPECT_TRUE(waiting->isOperateInput);
    EXPECT_NE(std::string(typeid(*waiting->playType).name()).find(playKind), std::string::npos) << submitted;
  }
}

// Three stations were calling before the report. After the rejection the list is empty and DL1ABC
// is played as a single caller, so the other two do not return.
TEST_F(RunModeMachineTest, RejectedReportBringsOnlyTheTrueCallerBack) {
  start({"DL1ABC", "K1XX", "JA1YY"});
  send(std::make_shared<SubmitCallAndHisExchange>("K7XYZ", "59 001", false));
  auto again = as<WaitingSubmitCall>(send(std::make_shared<CallsignInvalid>()));
  EXPECT_TRUE(again->pileupCallsigns.empty());
  EXPECT_EQ(playAs<PlayCall>(again->playType)->call, "DL1ABC");
}

// The event brings the reply to be played with it, in place of the one the machine picks from the
// submitted call on ReceiveExchange.
TEST_F(RunModeMachineTest, ALifelikeCallerAnswersTheReportHisOwnWay) {
  start();
  send(std::make_shared<SubmitCallAndHisExchange>("DL1ABX", "59 001", true));
  auto waiting = as<WaitingSubmitMyExchange>(
      send(std::make_shared<CallerAnswers>(std::make_shared<PlayCorrection>("DL1ABC", "15"))));
  EXPECT_EQ(playAs<PlayCorrection>(waiting->playType)->call, "DL1ABC");
  // The wrong call stays on record as sent, even though the caller has just corrected it. The
  // difference is needed later to tell a corrected call at the end.
  EXPECT_EQ(waiting->submittedCall, "DL1ABX");
  EXPECT_TRUE(waiting->isOperateInput);
}

// A question waits for its answer: the report (the exchange key or the report sent again) for AGAIN? and
// NUMBER?, the <my> key for YOUR CALL?; any other answer, or none, and he asks again.
TEST_F(RunModeMachineTest, ALifelikeCallersQuestionWaitsForItsAnswer) {
  struct Case {
    CallerQuestion question;
    SingleCallRunEventPtr answer;
    bool answered;
  };
  // Holds another serial than the first report, 59 002 after 59 001, and is still taken as the
  // answer to his question.
  const auto report = std::make_shared<SubmitCallAndHisExchange>("DL1ABC", "59 002", false);
  for (const auto& [question, answer, answered] :
       {Case{CallerQuestion::again, std::make_shared<SubmitHisExchange>(), true},
        Case{CallerQuestion::number, report, true}, Case{CallerQuestion::again, std::make_shared<SendMyCall>(), false},
        Case{CallerQuestion::yourCall, std::make_shared<SendMyCall>(), true},
        Case{CallerQuestion::yourCall, std::make_shared<SubmitHisExchange>(), false},
        Case{CallerQuestion::number, std::make_shared<Retry>(), false}}) {
    start();
    send(std::make_shared<SubmitCallAndHisExchange>("DL1ABC", "59 001", true));
    auto asking = as<HeAsksOperator>(send(std::make_shared<CallerAsks>(question)));
    EXPECT_EQ(asking->question, question);
    const auto next = send(answer);
    if (answered) {
      auto waiting = as<WaitingSubmitMyExchange>(next);
      // Once answered he goes on with his plain exchange, as after a report he copied at the first
      // go.
      EXPECT_EQ(playAs<PlayExchange>(waiting->playType)->exchange, "15");
      EXPECT_TRUE(waiting->isOperateInput);
    } else {
      // This compares pointers: the same state object is entered again, so question and play are
      // unchanged.
      EXPECT_EQ(next, asking) << "he asks again";
    }
  }
}

TEST_F(RunModeMachineTest, LifelikeCallersChangeOnlyBeforeAnyoneIsWorked) {
  const auto changed = std::make_shared<CallersChanged>("K1XX", "5", std::vector<std::string>{"K1XX", "JA1YY"});
  start({"DL1ABC", "K1XX"});
  // Both the station to be worked and the list are replaced, not merged: DL1ABC, who was there
  // before, is gone.
  auto now = as<WaitingSubmitCall>(send(changed));
  EXPECT_EQ(now->call, "K1XX");
  EXPECT_EQ(playAs<PlayPileup>(now->playType)->pileupCallsigns, changed->pileupCallsigns);
  // Sent B4 after his call was confirmed, a station worked before leaves.
  send(std::make_shared<SubmitCall>("K1XX"));
  // The call had been confirmed by now, so the change is taken from HeAskForExchange too and leads
  // back to waiting for a call.
  EXPECT_EQ(as<WaitingSubmitCall>(send(changed))->call, "K1XX");
  // Once the report is out, the QSO is his.
  send(std::make_shared<SubmitCallAndHisExchange>("K1XX", "59 001", true));
  // Swapping callers now would put another station into a QSO whose report is already being sent,
  // so the event is refused.
  EXPECT_EQ(send(changed), nullptr);
}

// DL1ABX was submitted each time. An empty field or the same call at the end means no correction;
// DL1ABC differs and is kept as the corrected call, beside the submitted one and not in its place.
TEST_F(RunModeMachineTest, CorrectedCallOnlyWhenTheOperatorChangedIt) {
  struct Case {
    const char* callField;
    std::optional<std::string> corrected;
  };
  for (const auto& [callField, corrected] :
       {Case{"", std::nullopt}, Case{"DL1ABX", std::nullopt}, Case{"DL1ABC", std::string("DL1ABC")}}) {
    start();
    send(std::make_shared<SubmitCallAndHisExchange>("DL1ABX", "59 001", true));
    send(std::make_shared<ReceiveExchange>());
    auto end = as<QsoEnd>(send(std::make_shared<SubmitMyExchange>("15", callField)));
    EXPECT_EQ(end->correctedCall, corrected) << callField;
    EXPECT_EQ(end->submittedCall, "DL1ABX");
  }
}

TEST_F(RunModeMachineTest, RetryBehaviourPerState) {
  start();
  auto first = machine->currentState();
  auto retried = send(std::make_shared<Retry>());
  // Here Retry builds a new state of the same kind, unlike the repeating caller below, who gets
  // his very state back. Code that watches for a change by pointer sees one case and not the
  // other.
  EXPECT_NE(retried, first);
  as<WaitingSubmitCall>(retried);

  send(std::make_shared<SubmitCall>("DL1ABC"));
  // Sent twice to show that the flag stays set when the state being retried is itself the result
  // of a retry.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(as<HeAskForExchange>(send(std::make_shared<Retry>()))->repeatMyCall);

  start();
  auto repeat = send(std::make_shared<SubmitCall>("DL1AB"));
  EXPECT_EQ(send(std::make_shared<Retry>()), repeat);
  EXPECT_TRUE(heard.back());

  auto waiting = as<WaitingSubmitMyExchange>(send(std::make_shared<SubmitHisExchange>()));
  auto copy = as<WaitingSubmitMyExchange>(send(std::make_shared<Retry>()));
  EXPECT_NE(copy, waiting);
  // The copy is a new state but shares the play, so the caller sends the same thing again.
  EXPECT_EQ(copy->playType, waiting->playType);
  // The call as typed has to survive the copy, or a correction at the end could no longer be
  // recognised.
  EXPECT_EQ(copy->submittedCall, "DL1AB");
}

TEST_F(RunModeMachineTest, EventsThatStatesRefuse) {
  struct Case {
    const char* name;
    // Events that bring a fresh machine to the state under test. An empty list tests the starting
    // state itself.
    std::vector<SingleCallRunEventPtr> setup;
    SingleCallRunEventPtr refused;
  };
  const std::vector<Case> cases = {
      {"operator keys while the report plays",
       {std::make_shared<SubmitCallAndHisExchange>("DL1ABC", "1", true)},
       std::make_shared<SubmitCall>("DL1ABC")},
      {"retry while the report plays",
       {std::make_shared<SubmitCallAndHisExchange>("DL1ABC", "1", true)},
       std::make_shared<Retry>()},
      {"new call once the call was right",
       {std::make_shared<SubmitCall>("DL1ABC")},
       std::make_shared<SubmitCallAndHisExchange>("DL1ABC", "1", true)},
      {"callsign event while copying the exchange",
       {std::make_shared<SubmitCall>("DL1ABC"), std::make_shared<SubmitHisExchange>()},
       std::make_shared<SubmitCall>("DL1ABC")},
      {"anything but NextCall at the end",
       {std::make_shared<SubmitCall>("DL1ABC"), std::make_shared<SubmitHisExchange>(),
        std::make_shared<SubmitMyExchange>("1", "")},
       std::make_shared<Retry>()},
      {"exchange key before any call", {}, std::make_shared<SubmitHisExchange>()},
  };
  for (const auto& c : cases) {
    start();
    // Each step must be accepted, or the refusal below would be tested in the wrong state. A
    // failure here ends the whole test.
    for (const auto& event : c.setup) ASSERT_NE(send(event), nullptr) << c.name;
    auto before = machine->currentState();
    // A refusal shows in three ways that must agree: null is returned, the current state is the
    // same object as before, and the listener hears an invalid transition.
    EXPECT_EQ(send(c.refused), nullptr) << c.name;
    EXPECT_EQ(machine->currentState(), before) << c.name;
    EXPECT_FALSE(heard.back()) << c.name;
  }
}

// One accepted and one refused attempt are sent. The refused one is logged too, with null as its
// target, so a log shows which event was turned down and in which state.
TEST_F(RunModeMachineTest, EveryAttemptIsLoggedByKindName) {
  // Set up before the machine starts, so that both attempts fall within its lifetime.
  voxtrel::testing::ScopedLogger logged;
  start();
  send(std::make_shared<SubmitCall>("DL1ABC"));
  send(std::make_shared<ReceiveExchange>());
  const std::string out = logged.text();
  EXPECT_NE(out.find(R"(contest.statemsg="onTransition: from=WaitingSubmitCall to=HeAskForExchange event=SubmitCall")"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(R"(msg="onTransition: from=HeAskForExchange to=null event=ReceiveExchange")"), std::string::npos);
}

}  // namespace
}  // namespace voxtrel::contest_run
