// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <deque>

#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/world/plain_caller_decisions.h"
#include "contest_type/contest_registry.h"
#include "support/loaded_dxcc.h"

namespace voxtrel::contest_run {
namespace {
using training::ContestAnswer;

// Serves the given callers in order, then runs out.
class ListedAnswers : public training::AnswerSource {
 public:
  explicit ListedAnswers(std::deque<ContestAnswer> answers) : _answers(std::move(answers)) {}
  ContestAnswer generateAnswer() override {
    // The check comes before front(), which is undefined on an empty deque. Throwing is how a
    // source says it has no more callers, and the last test finds this same reason in the result
    // of next().
    if (_answers.empty()) throw training::AnswerSourceExhausted(training::AnswerSourceExhausted::kPoolExhausted);
    ContestAnswer next = _answers.front();
    _answers.pop_front();
    return next;
  }

 private:
  std::deque<ContestAnswer> _answers;
};

// K1ABC calls with a pile-up of K1ABD (one letter off his call) and DL2XYZ.
class PlainCallerDecisionsTest : public ::testing::Test {
 protected:
  // Only the call as sent varies. The true caller stays K1ABC with exchange 14, and he also heads
  // the pile-up list.
  [[nodiscard]] ReportMyExchange reportWith(const std::string& sent) const {
    return {"K1ABC", "14", sent, nullptr, true, {"K1ABC", "K1ABD", "DL2XYZ"}};
  }

  // The callback captures the fixture to fill worked, so the returned object must not be used
  // after the fixture is gone.
  [[nodiscard]] PlainCallerDecisions callers() {
    return {{.id = "run-1",
             .answers = answers,
             .onCompanionWorked = [this](const std::string& call) { worked.push_back(call); }},
            contest,
            noCallFiles,
            7};
  }

  // A single caller, so the request after him must meet the end of the source.
  ListedAnswers answers{{ContestAnswer{.call = "JA1AAA", .exchange = "25"}}};
  std::vector<std::string> worked;
  const callsign::ContestCallFiles noCallFiles;
  const std::shared_ptr<const contest_type::ContestType> contest =
      contest_type::ContestRegistry::byId("CQ-WW-SSB").buildContestType(voxtrel::testing::loadedDxcc(), "DL1ABC", {});
};

TEST_F(PlainCallerDecisionsTest, TheReportGoesToTheStationItIsExactlyElseClosestToTheCallerFirst) {
  struct Case {
    std::string sent;
    QsoEventKind answer;
    // The station of the pile-up worked instead of the caller; empty when it is the caller or nobody.
    std::string companion;
  };
  const std::vector<Case> cases{
      {"K1ABC", QsoEventKind::receiveExchange, ""},
      // Close to both his call and K1ABD's: the caller hears himself first.
      {"K1AB", QsoEventKind::receiveExchange, ""},
      // K1ABD's call exactly, though close to the caller's: it is K1ABD's.
      {"K1ABD", QsoEventKind::receiveExchangeFrom, "K1ABD"},
      {"DL2XY", QsoEventKind::receiveExchangeFrom, "DL2XYZ"},
      {"VK9ZZZ", QsoEventKind::callsignInvalid, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    // New decisions for each row, so a companion worked in one row cannot affect who is in the
    // pile-up of the next.
    const SingleCallRunEventPtr answer = callers().answerReport(reportWith(c.sent));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->kind(), c.answer);
    // kindAs gives null for other kinds, so these checks run only for the rows sending K1ABD and
    // DL2XY; the kind itself was compared above.
    if (const auto* from = kindAs<ReceiveExchangeFrom>(*answer)) {
      EXPECT_EQ(from->call, c.companion);
      EXPECT_FALSE(from->exchange.empty());
    }
    // The callback must have run once for a companion, and not at all when the caller was answered
    // or nobody matched.
    EXPECT_EQ(worked, c.companion.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.companion});
    // worked belongs to the fixture and outlasts the row; left alone, the DL2XY row would still
    // hold K1ABD.
    worked.clear();
  }
}

TEST_F(PlainCallerDecisionsTest, AfterACompanionTheCallerAndTheRestCallAgainBeforeTheSourcesNext) {
  // One object for the whole test, because what it remembers between calls is being checked. The
  // local name hides the method, hence this->.
  PlainCallerDecisions callers = this->callers();
  const SingleCallRunEventPtr answer = callers.answerReport(reportWith("DL2XYZ"));
  ASSERT_EQ(answer->kind(), QsoEventKind::receiveExchangeFrom);
  EXPECT_EQ(worked, std::vector<std::string>{"DL2XYZ"});

  // next() is told who was just worked. Taking DL2XYZ out of the three leaves K1ABC and K1ABD, and
  // K1ABC keeps his exchange 14.
  const CallersNow again = callers.next("DL2XYZ");
  ASSERT_TRUE(again.callers);
  EXPECT_EQ(again.callers->call, "K1ABC");
  EXPECT_EQ(again.callers->exchange, "14");
  EXPECT_EQ(again.callers->pileupCallsigns, (std::vector<std::string>{"K1ABC", "K1ABD"}));
  EXPECT_FALSE(again.overTheTu);

  const CallersNow next = callers.next("K1ABC");
  ASSERT_TRUE(next.callers);
  // K1ABD was never worked, yet he does not call again: once the caller himself is done, the
  // source's next caller follows.
  EXPECT_EQ(next.callers->call, "JA1AAA");

  // The source throws here; next() turns that into a result without callers that carries the
  // reason.
  const CallersNow none = callers.next("JA1AAA");
  EXPECT_FALSE(none.callers);
  EXPECT_EQ(none.exhaustedReason, training::AnswerSourceExhausted::kPoolExhausted);
}

}  // namespace
}  // namespace voxtrel::contest_run
