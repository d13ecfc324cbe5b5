// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulator handed over of a run file becomes what the window shows: only its outcome's "verified"
// with a status of 0 is a verified run; no text from the file, whatever it holds, can say so.
#include "contest_run/verify/run_verification.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

TEST(RunVerificationTest, TheSimulatorsOutcomeBecomesTheVerification) {
  struct Case {
    const char* name;
    // The simulator's exit status: 0 for success, and -1 in the case where it was killed and left
    // no outcome.
    int status;
    std::string outcome;
    bool verified;
    std::string reason;
    // Empty when no score was checked, which is not the same as a checked score of 0.
    std::optional<std::int64_t> checked;
  };
  // Being verified takes both a status of 0 and a JSON true: status 1 with true fails, and so does
  // status 0 with the text "true". An outcome without a usable reason gets the fixed sentence
  // instead. Each control or text-turning character in a reason becomes U+FFFD, the bytes EF BF
  // BD, so "x\nverified" stays on one line. A score that could be read is kept even when the run
  // is not verified, as the 96 of the failed case shows.
  const std::vector<Case> cases{
      {"verified", 0, R"({"verified":true,"reason":"","checkedScore":96})", true, "", 96},
      {"diverged", 1,
       R"({"verified":false,"reason":"diverged at 83,000 ms: expected QSO K1ABC 5, happened QSO K1ABD 5","checkedScore":96})",
       false, "diverged at 83,000 ms: expected QSO K1ABC 5, happened QSO K1ABD 5", 96},
      {"another week", 1, R"({"verified":false,"reason":"not the challenge of 2026-W52","checkedScore":96})", false,
       "not the challenge of 2026-W52", 96},
      {"refused before its replay", 1,
       R"({"verified":false,"reason":"made by version 0.0.9; this is version 0.1.0","checkedScore":null})", false,
       "made by version 0.0.9; this is version 0.1.0", std::nullopt},
      {"a reason that says verified", 1, R"({"verified":false,"reason":"x\nverified","checkedScore":5})", false,
       "x\xEF\xBF\xBDverified", 5},
      {"a reason turned around", 1, R"({"verified":false,"reason":"\u202e10W-7202","checkedScore":null})", false,
       "\xEF\xBF\xBD"
       "10W-7202",
       std::nullopt},
      {"verified but failed", 1, R"({"verified":true,"reason":"","checkedScore":96})", false,
       "the simulator ended without saying why", 96},
      {"verified said as text", 0, "verified\n", false, "the simulator ended without saying why", std::nullopt},
      {"no outcome (killed)", -1, "", false, "the simulator ended without saying why", std::nullopt},
      {"an outcome cut short", 0, R"({"verified":true,"rea)", false, "the simulator ended without saying why",
       std::nullopt},
      {"verified of the wrong type", 0, R"({"verified":"true","reason":""})", false,
       "the simulator ended without saying why", std::nullopt},
  };
  for (const auto& c : cases) {
    const RunVerification outcome = verificationOf(c.status, c.outcome);
    EXPECT_EQ(outcome.verified, c.verified) << c.name;
    EXPECT_EQ(outcome.reason, c.reason) << c.name;
    EXPECT_EQ(outcome.checkedScore, c.checked) << c.name;
  }
}

TEST(RunVerificationTest, AnOutcomeReadsBackAsWritten) {
  // The three outcomes cover a score without a reason, a reason without a score, and a score of 0,
  // which must come back as 0 and not as absent.
  for (const RunVerification& outcome :
       {RunVerification{.verified = true, .checkedScore = 10614}, RunVerification{.reason = "diverged at 1 ms"},
        RunVerification{.reason = "not the challenge of 2026-W52", .checkedScore = 0}}) {
    // The status has to follow the verdict: with a fixed 1 the verified outcome would be read back
    // as not verified, however well it was encoded.
    const RunVerification read = verificationOf(outcome.verified ? 0 : 1, encodeOutcome(outcome));
    EXPECT_EQ(read.verified, outcome.verified) << outcome.reason;
    EXPECT_EQ(read.reason, outcome.reason);
    EXPECT_EQ(read.checkedScore, outcome.checkedScore) << outcome.reason;
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
