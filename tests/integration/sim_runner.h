// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "training/training_run_review.h"

namespace voxtrel::testing {

// voxtrel-sim as a user runs it, for the tests of what it does.

// What voxtrel-sim did.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// voxtrel-sim with these arguments, through the shell; `launcher` goes before the program ("cd X &&", or a
// command that limits it).
[[nodiscard]] Outcome runSim(const std::string& arguments, const std::string& launcher = {});

// The review a completed run printed; a failed run fails the test that asked.
training::TrainingRunReview reviewOf(const Outcome& outcome);

// A run file's text as a forger who edited it makes it again: signed with a key of his own (kept in
// `keyFolder`), as any installation can make one.
[[nodiscard]] std::string signedAgain(const nlohmann::json& run, const std::filesystem::path& keyFolder);

}  // namespace voxtrel::testing
