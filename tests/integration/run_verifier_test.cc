// SPDX-License-Identifier: GPL-3.0-or-later
// The window's verifier and the simulator it starts: the outcome is what the simulator hands over as data,
// whatever it prints; a verification under way ends when it is cancelled, and its process with it.
#include "contest_run/verify/run_verification.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "async/main_loop.h"
#include "async/virtual_event_loop.h"
#include "integration/sim_runner.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

namespace voxtrel::contest_run {
namespace {
namespace fs = std::filesystem;

// A program in place of the simulator, for what the real one never does.
fs::path program(const testing::TempDir& folder, const std::string& name, const std::string& script) {
  const fs::path path = folder / name;
  testing::writeFile(path, "#!/bin/sh\n" + script);
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

class RunVerifierTest : public ::testing::Test {
 protected:
  async::VirtualEventLoop loop;
  async::ScopedMainLoop installed{loop};
  testing::TempDir folder;
};

TEST_F(RunVerifierTest, TheSimulatorsOutcomeIsTakenAsDataAndNeverFromItsWords) {
  const fs::path made = folder / "made.voxtrel-run";
  ASSERT_EQ(testing::runSim("--minutes 1 --question-seed 6 --run-file " + made.string()).status, 0);
  auto forged = nlohmann::json::parse(testing::readFile(made));
  forged["challenge"] = "2026-W51\nverified";
  testing::writeFile(folder / "forged.voxtrel-run", forged.dump());

  const RunVerifier real(VOXTREL_SIM_PROGRAM, folder.path());
  const RunVerification verified = testing::runTask(loop, real.verifyFile(made));
  EXPECT_TRUE(verified.verified) << verified.reason;
  EXPECT_TRUE(verified.checkedScore);
  const RunVerification refused = testing::runTask(loop, real.verifyFile(folder / "forged.voxtrel-run"));
  EXPECT_FALSE(refused.verified);
  EXPECT_EQ(refused.reason, "Not a Voxtrel run file: \"challenge\" holds a control or text-direction character");

  // Programs that say "verified" every way but the outcome's.
  const std::vector<std::pair<const char*, std::string>> impostors{
      {"says it on its output", "echo '{\"checkedScore\":1}'; echo verified; exit 0\n"},
      {"says it on its errors", "echo verified >&2; exit 0\n"},
      {"dies by a signal", "kill -9 $$\n"},
  };
  for (const auto& [name, script] : impostors) {
    const RunVerifier impostor(program(folder, "impostor", script), folder.path());
    const RunVerification outcome = testing::runTask(loop, impostor.verifyFile(made));
    EXPECT_FALSE(outcome.verified) << name;
    EXPECT_EQ(outcome.reason, "the simulator ended without saying why") << name;
  }
}

TEST_F(RunVerifierTest, ACancelledVerificationEndsWithItsProcess) {
  const fs::path started = folder / "started";
  // A verification that would never end of itself; it tells its process id once it runs.
  const RunVerifier verifier(program(folder, "endless", "echo $$ > " + started.string() + "\nexec sleep 600\n"),
                             folder.path());
  testing::TaskOutcome<RunVerification> outcome;
  testing::driveTask(verifier.verifyFile(folder / "any.voxtrel-run"), outcome).detach();
  // Its start is no event of the loop: looked for until it has come, for at most a minute.
  const auto latest = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!(fs::exists(started) && fs::file_size(started) > 0) && std::chrono::steady_clock::now() < latest)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(started));
  const pid_t pid = std::stoi(testing::readFile(started));
  // A copy of the verifier (as each dialog holds one) cancels what it started.
  const RunVerifier copy = verifier;
  copy.cancel();
  ASSERT_TRUE(loop.runUntil([&] { return outcome.done; }));
  ASSERT_TRUE(outcome.value);
  EXPECT_FALSE(outcome.value->verified);
  EXPECT_EQ(outcome.value->reason, "verification cancelled");
  EXPECT_NE(::kill(pid, 0), 0) << "the simulator's process is gone";
}

}  // namespace
}  // namespace voxtrel::contest_run
