// SPDX-License-Identifier: GPL-3.0-or-later
// The pre-fill is offered as the keyboard goes to Exchange, and never over what the operator typed.
#include "contest_run/shared/contest_input_handler.h"

#include <gtest/gtest.h>

#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {

class ContestInputHandlerTest : public voxtrel::testing::VirtualLoopTest {};

TEST_F(ContestInputHandlerTest, APreFillIsWrittenOnlyIntoAnEmptyExchangeOfAKnownCall) {
  ContestInputHandler input;
  std::vector<InputControl> codes;
  const auto listening = input.inputControlStream().listen([&](InputControl code) { codes.push_back(code); });
  std::vector<std::string> asked;
  // Stands in for the lookup and notes each call it is asked about, so the test can also check
  // when no question was put.
  input.preFillOf = [&](const std::string& call) -> std::optional<std::string> {
    asked.push_back(call);
    if (call == "K1ABC") return "BOB MA";
    return std::nullopt;
  };
  struct Case {
    const char* call;
    const char* typed;
    bool bySpace;
    const char* exchange;
    std::vector<InputControl> codes;
  };
  // The first code tells how the keyboard came to Exchange, and `exchangePreFilled` follows only
  // if something was written. In the third row JIM is already typed and stays, though K1ABC has a
  // pre-fill.
  const std::vector<Case> cases{
      {"K1ABC", "", false, "BOB MA", {InputControl::rstFilled, InputControl::exchangePreFilled}},
      {"K1ABC", "", true, "BOB MA", {InputControl::switchCallsignAndExchange, InputControl::exchangePreFilled}},
      {"K1ABC", "JIM", false, "JIM", {InputControl::rstFilled}},
      {"W9XYZ", "", false, "", {InputControl::rstFilled}},
      {"", "", true, "", {InputControl::switchCallsignAndExchange}},
  };
  for (const auto& [call, typed, bySpace, exchange, expected] : cases) {
    // The handler is shared by all cases. Running the loop after `clear` and then emptying `codes`
    // keeps anything still on its way from being counted in the next case.
    input.clear();
    loop.runUntilIdle();
    codes.clear();
    input.hisCall = call;
    input.exchange = typed;
    if (bySpace) {
      input.onSwitchCallsignAndExchange();
    } else {
      input.onRstFilled();
    }
    // The codes are read only after the loop has run, so that those sent through the stream have
    // reached the listener.
    loop.runUntilIdle();
    EXPECT_EQ(input.exchange, exchange) << call << " " << typed;
    EXPECT_EQ(codes, expected) << call << " " << typed;
  }
  // Asked only where something could be written.
  EXPECT_EQ(asked, (std::vector<std::string>{"K1ABC", "K1ABC", "W9XYZ"}));
}

}  // namespace
}  // namespace voxtrel::contest_run
