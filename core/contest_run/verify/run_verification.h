#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "async/task.h"
#include "db/app_database.h"
#include "training/training_run_review.h"

namespace voxtrel::contest_run {

// What verifying a run file came to.
struct RunVerification {
  bool verified = false;
  // Why it is not: the first divergence, "not the challenge of …", "made by version …"; empty when verified.
  std::string reason;
  // The score a log check gives the replayed run; none when the file could not be replayed.
  std::optional<std::int64_t> checkedScore;
};

// Reads what `voxtrel-sim --verify` said: the replayed run's review on its first line, then "verified" or
// why not, on its output; a refusal on its errors. `exitStatus` is its status, or -1 when it did not exit.
[[nodiscard]] RunVerification verificationOf(int exitStatus, const std::string& output, const std::string& errors);

// Verifies run files with the simulator beside this program (`voxtrel-sim --verify`), one at a time on a
// thread of its own, which a whole run's replay may keep for seconds.
class RunVerifier {
 public:
  // `simulator`: the voxtrel-sim program; `temporary`: where a stored run's file is made for it.
  RunVerifier(std::filesystem::path simulator, std::filesystem::path temporary)
      : _simulator(std::move(simulator)), _temporary(std::move(temporary)) {}

  [[nodiscard]] async::Task<RunVerification> verifyFile(std::filesystem::path file) const;
  // A run of the history: its file is made from the database, verified and removed.
  [[nodiscard]] async::Task<RunVerification> verifyStored(db::AppDatabase& database,
                                                          training::TrainingRunReview review) const;

 private:
  std::filesystem::path _simulator;
  std::filesystem::path _temporary;
};

}  // namespace voxtrel::contest_run
