// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/qso_machines/search_and_pounce_state_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_event.h"

namespace voxtrel::contest_run {
namespace {

// Each test begins with a fresh machine listening to JA1ABC, whose exchange is 25, and drives it
// by events alone.
class SearchAndPounceMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine =
        initSearchAndPounceRunStateMachine(std::make_shared<SpListeningCq>("JA1ABC", "25"),
                                           [this](const SingleCallTransition& t) { heard.push_back(t.isValid()); });
  }
  // Returns the state entered, or null when the current state refuses the event.
  SingleCallRunStatePtr send(SingleCallRunEventPtr event) { return machine->transition(event); }

  std::unique_ptr<SingleCallStateMachine> machine;
  // One entry for each attempted transition in order, false for a refused one.
  std::vector<bool> heard;
};

// Walks the whole round: listening, waiting for the exchange, the end, then listening to the next
// station. The three entries in heard show that each step was reported once and as valid.
TEST_F(SearchAndPounceMachineTest, FullQsoAndTheNextStation) {
  auto waiting = kindAs<SpWaitingHisExchange>(send(std::make_shared<SpPounce>()));
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->call, "JA1ABC");
  auto end = kindAs<SpQsoEnd>(send(std::make_shared<SpSubmitHisExchange>("59 001")));
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->myExchange, "59 001");
  auto next =
      kindAs<SpListeningCq>(send(std::make_shared<NextCall>("K1ABC", "5", std::vector<std::string>{"K1ABC", "W2XX"})));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->call, "K1ABC");
  EXPECT_EQ(heard, std::vector<bool>(3, true));
}

// The pointers are compared, not the contents, so Retry must hand back the same object. It still
// counts as a valid transition although nothing changed.
TEST_F(SearchAndPounceMachineTest, RetryReentersTheVeryState) {
  auto listening = machine->currentState();
  EXPECT_EQ(send(std::make_shared<Retry>()), listening);
  auto waiting = send(std::make_shared<SpPounce>());
  EXPECT_EQ(send(std::make_shared<Retry>()), waiting);
  EXPECT_TRUE(heard.back());
}

// Covers leaving from listening and from waiting after a pounce. Leaving from SpQsoEnd is covered
// by the full QSO above.
TEST_F(SearchAndPounceMachineTest, NextCallMovesOnFromEveryState) {
  EXPECT_NE(kindAs<SpListeningCq>(send(std::make_shared<NextCall>("A1", "1", std::vector<std::string>{}))), nullptr);
  send(std::make_shared<SpPounce>());
  auto next = send(std::make_shared<NextCall>("B2", "2", std::vector<std::string>{}));
  EXPECT_EQ(kindAs<SpListeningCq>(next)->call, "B2");
}

TEST_F(SearchAndPounceMachineTest, RunModeEventsAreRefusedEverywhere) {
  const std::vector<SingleCallRunEventPtr> runEvents = {
      std::make_shared<SubmitCall>("JA1ABC"),
      std::make_shared<SubmitMyExchange>("25", "JA1ABC"),
      std::make_shared<SubmitCallAndHisExchange>("JA1ABC", "59 001", true),
      std::make_shared<SubmitHisExchange>(),
      std::make_shared<ReceiveExchange>(),
      std::make_shared<CallsignInvalid>()};
  const std::vector<SingleCallRunEventPtr> path = {std::make_shared<SpPounce>(),
                                                   std::make_shared<SpSubmitHisExchange>("59 001")};
  // Runs one step more than the path has events: step 0 tests listening, step 1 waiting and step 2
  // the end. A refused event leaves the state alone, so the path still fits afterwards.
  for (std::size_t step = 0; step <= path.size(); ++step) {
    for (const auto& event : runEvents) EXPECT_EQ(send(event), nullptr) << "step " << step;
    // At the last step no event is left to send.
    if (step < path.size()) send(path[step]);
  }
  EXPECT_EQ(send(std::make_shared<Retry>()), nullptr);  // SpQsoEnd waits for NextCall only
}

}  // namespace
}  // namespace voxtrel::contest_run
