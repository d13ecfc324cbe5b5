// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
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

// The simulator's folders in the temporary folder, which the window removes at its start once nothing holds
// them (a verification killed with the window), and the run files it makes there for the simulator.
inline constexpr const char* kSimulatorFolderPrefix = "voxtrel-sim-";
inline constexpr const char* kVerifiedFilePrefix = "voxtrel-verify-";

// What `voxtrel-sim --verify --outcome-fd` handed over: its outcome as one JSON object ({"verified": true,
// "reason": "", "checkedScore": 96}) and its exit status, or -1 when it did not exit. Only an outcome that says
// "verified" and a status of 0 together make a verified run; anything else is a refusal with its reason.
[[nodiscard]] RunVerification verificationOf(int exitStatus, const std::string& outcome);

// The simulator's outcome as `verificationOf` reads it.
[[nodiscard]] std::string encodeOutcome(const RunVerification& verification);

// The most a verification may take: its run's length in processor time, with room for a slow machine.
[[nodiscard]] std::int64_t verificationSecondsFor(std::int64_t minutes);

// Verifies run files with the simulator beside this program (`voxtrel-sim --verify`), one at a time on a
// thread of its own, which a whole run's replay may keep for seconds. The simulator runs under limits of its
// own (memory; processor time bounded by the longest run), ends with the window, and can be cancelled.
class RunVerifier {
 public:
  // `simulator`: the voxtrel-sim program; `temporary`: where a stored run's file is made for it;
  // `keyFolder`: where the installation's signing key is kept, that signs a stored run's file (a verifier
  // of files alone has none).
  RunVerifier(std::filesystem::path simulator, std::filesystem::path temporary,
              std::optional<std::filesystem::path> keyFolder = std::nullopt)
      : _simulator(std::move(simulator)),
        _temporary(std::move(temporary)),
        _keyFolder(std::move(keyFolder)),
        _cancels(std::make_shared<Cancels>()) {}

  [[nodiscard]] async::Task<RunVerification> verifyFile(std::filesystem::path file) const;
  // A run of the history: its file is made from the database, verified and removed.
  [[nodiscard]] async::Task<RunVerification> verifyStored(db::AppDatabase& database,
                                                          training::TrainingRunReview review) const;
  // Ends the verifications this verifier (or a copy of it) started and has not finished, the one under way
  // at once: each comes to "verification cancelled". Those asked for afterwards run as before.
  void cancel() const;

 private:
  // A count of the cancels, read by the verifier's thread.
  struct Cancels {
    std::atomic<std::uint64_t> count{0};
  };

  std::filesystem::path _simulator;
  std::filesystem::path _temporary;
  std::optional<std::filesystem::path> _keyFolder;
  std::shared_ptr<Cancels> _cancels;
};

}  // namespace voxtrel::contest_run
