// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "contest_run/verify/run_file.h"
#include "support/temp_dir.h"

namespace voxtrel::testing {

// Runs voxtrel-sim in a shell and collects its exit status, output and error text, with helpers
// that decode the printed review and sign an edited run file again.
Outcome runSim(const std::string& arguments, const std::string& launcher) {
  TempDir scratch;
  // A pipe from popen carries standard output alone, so the errors go to a scratch file, read once
  // the program has ended.
  const std::string command =
      launcher + " " + std::string(VOXTREL_SIM_PROGRAM) + " " + arguments + " 2>" + (scratch / "stderr").string();
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.out += buffer.data();
  const int status = pclose(pipe);
  // A program ended by a signal has no exit code and reports -1, as does a pipe that never opened.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.err = readFile(scratch / "stderr");
  return outcome;
}

training::TrainingRunReview reviewOf(const Outcome& outcome) {
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << outcome.out;
  return training::TrainingRunReview::decode(outcome.out);
}

std::string signedAgain(const nlohmann::json& run, const std::filesystem::path& keyFolder) {
  contest_run::RunFile file = contest_run::RunFile::decode(run.dump());
  file.signWith(contest_run::RunKey::inFolder(keyFolder));
  return file.encode();
}

}  // namespace voxtrel::testing
