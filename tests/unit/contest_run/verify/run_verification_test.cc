// What the simulator said of a run file becomes what the window shows: verified with its checked score, the
// divergence or the reason it was refused.
#include "contest_run/verify/run_verification.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

TEST(RunVerificationTest, TheSimulatorsWordsBecomeTheOutcome) {
  // The two scores differ, so an outcome that took score (120) instead of checkedScore (96) would
  // fail.
  const std::string review = R"({"runId":"r","score":120,"checkedScore":96})";
  struct Case {
    const char* name;
    int status;
    std::string output, errors;
    bool verified;
    std::string reason;
    std::optional<std::int64_t> checked;
  };
  // With a review on the first output line, the second line is the verdict, and the checked score
  // is kept even when the run is not verified. With empty output the reason comes from the error
  // text, without the program name and path; the path here holds a space, so splitting at spaces
  // would not do. With neither, as after status -1, a fixed sentence stands in.
  const std::vector<Case> cases{
      {"verified", 0, review + "\nverified\n", "", true, "", 96},
      {"diverged", 1, review + "\ndiverged at 83,000 ms: expected QSO K1ABC 5, happened QSO K1ABD 5\n", "", false,
       "diverged at 83,000 ms: expected QSO K1ABC 5, happened QSO K1ABD 5", 96},
      {"another week", 1, review + "\nnot the challenge of 2026-W52\n", "", false, "not the challenge of 2026-W52", 96},
      {"another version", 1, "",
       "voxtrel-sim: --verify: /tmp/a b.voxtrel-run refused: made by version 0.0.9; this is version 0.1.0\n", false,
       "made by version 0.0.9; this is version 0.1.0", std::nullopt},
      {"did not start", 1, "", "voxtrel-sim: the run did not start (see the log)\n", false,
       "the run did not start (see the log)", std::nullopt},
      {"killed", -1, "", "", false, "the simulator ended without saying why", std::nullopt},
  };
  for (const auto& c : cases) {
    const RunVerification outcome = verificationOf(c.status, c.output, c.errors);
    EXPECT_EQ(outcome.verified, c.verified) << c.name;
    EXPECT_EQ(outcome.reason, c.reason) << c.name;
    EXPECT_EQ(outcome.checkedScore, c.checked) << c.name;
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
