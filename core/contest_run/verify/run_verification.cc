// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/run_verification.h"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

#include "async/worker_pool.h"
#include "common/bounded_json.h"
#include "common/utf8.h"
#include "contest_run/verify/stored_run_file.h"
#include "platform/held_temporary.h"

namespace voxtrel::contest_run {
namespace {

constexpr const char* kCancelled = "verification cancelled";
constexpr const char* kTooLong = "the verification took longer than its run allows";
constexpr const char* kUnsaid = "the simulator ended without saying why";
// The outcome is a few hundred bytes; more is no outcome of ours.
constexpr std::size_t kMostOutcomeBytes = 64 * 1024;
// The simulator's address space: a two-hour on-air run's replay and its threads need well under half of it;
// a file that makes the replay grow without end is stopped here, and the machine keeps its memory.
constexpr rlim_t kMostMemoryBytes = 3ULL << 30;
// The outcome's file descriptor in the simulator.
constexpr int kOutcomeDescriptor = 3;

// What the simulator's process is given before it starts: it dies with the window and has its limits.
struct ChildLimits {
  pid_t parent = 0;
  rlim_t cpuSeconds = 0;
};

// In the child, between fork and exec: only system calls.
void limitChild(gpointer data) {
  const auto* limits = static_cast<const ChildLimits*>(data);
  // The window's end (even a kill) ends the verification; the window may have ended already.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != limits->parent) ::_exit(127);
  const rlimit cpu{limits->cpuSeconds, limits->cpuSeconds + 5};
  ::setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
  // The address sanitizer reserves terabytes of address space: its build runs without this limit.
  const rlimit memory{kMostMemoryBytes, kMostMemoryBytes};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
}

struct Finished {
  int status = -1;
  std::string outcome;
  // Why it ended without an outcome of its own: cancelled, too long, or not started.
  std::string endedBecause;
};

Finished runSimulator(const std::filesystem::path& simulator, const std::filesystem::path& file,
                      const std::atomic<std::uint64_t>& cancels, std::uint64_t cancelsBefore) {
  Finished finished;
  int outcome[2];
  if (::pipe2(outcome, O_CLOEXEC) != 0) {
    finished.endedBecause = "no pipe for the simulator's outcome";
    return finished;
  }
  std::string program = simulator.string();
  std::string verify = "--verify";
  std::string path = file.string();
  std::string option = "--outcome-fd";
  std::string descriptor = std::to_string(kOutcomeDescriptor);
  std::vector<char*> argv{program.data(), verify.data(), path.data(), option.data(), descriptor.data(), nullptr};
  ChildLimits limits{.parent = ::getpid(), .cpuSeconds = static_cast<rlim_t>(verificationSecondsFor(120))};
  const gint sources[] = {outcome[1]};
  const gint targets[] = {kOutcomeDescriptor};
  GPid pid = 0;
  GError* error = nullptr;
  // No shell: the file's name is one argument whatever it holds. Its words on standard output and error are
  // for a person at a terminal; the window reads only the outcome.
  const bool started = g_spawn_async_with_pipes_and_fds(
      nullptr, argv.data(), nullptr,
      static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDIN_FROM_DEV_NULL | G_SPAWN_STDOUT_TO_DEV_NULL |
                               G_SPAWN_STDERR_TO_DEV_NULL),
      limitChild, &limits, -1, -1, -1, sources, targets, 1, &pid, nullptr, nullptr, nullptr, &error);
  ::close(outcome[1]);
  if (!started) {
    finished.endedBecause =
        std::string("voxtrel-sim could not be started: ") + (error != nullptr ? error->message : "no reason given");
    g_clear_error(&error);
    ::close(outcome[0]);
    return finished;
  }
  // Beyond its processor time, a simulator that waits on nothing is stopped too.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2 * limits.cpuSeconds + 60);
  for (;;) {
    if (cancels.load() != cancelsBefore) {
      finished.endedBecause = kCancelled;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      finished.endedBecause = kTooLong;
      break;
    }
    pollfd waiting{.fd = outcome[0], .events = POLLIN, .revents = 0};
    if (::poll(&waiting, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t read = ::read(outcome[0], buffer, sizeof buffer);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    if (finished.outcome.size() < kMostOutcomeBytes) finished.outcome.append(buffer, static_cast<std::size_t>(read));
  }
  ::close(outcome[0]);
  if (!finished.endedBecause.empty()) ::kill(pid, SIGKILL);
  int waitStatus = 0;
  while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  g_spawn_close_pid(pid);
  if (WIFEXITED(waitStatus)) finished.status = WEXITSTATUS(waitStatus);
  if (finished.endedBecause.empty() && WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGXCPU)
    finished.endedBecause = kTooLong;
  return finished;
}

// One at a time, away from the pool that renders the run's speech. Its thread lives as long as the program,
// so that the simulator it started is ended with the program, not with the thread.
async::WorkerPool& verifierThread() {
  // Built at the first verification and kept from then on; its one worker is what makes the runs
  // take turns.
  static async::WorkerPool pool(1);
  return pool;
}

}  // namespace

std::int64_t verificationSecondsFor(std::int64_t minutes) { return 60 + minutes * 6; }

RunVerification verificationOf(int exitStatus, const std::string& outcome) {
  const nlohmann::json read = parseBoundedJson(outcome);
  const auto verified = read.is_object() ? read.find("verified") : read.end();
  const auto reason = read.is_object() ? read.find("reason") : read.end();
  if (!read.is_object() || verified == read.end() || !verified->is_boolean() || reason == read.end() ||
      !reason->is_string())
    return {.reason = kUnsaid};
  RunVerification verification;
  if (const auto checked = read.find("checkedScore"); checked != read.end() && checked->is_number_integer())
    verification.checkedScore = checked->get<std::int64_t>();
  verification.verified = verified->get<bool>() && exitStatus == 0;
  if (verification.verified) return verification;
  verification.reason = withControlCharactersReplaced(reason->get<std::string>());
  if (verification.reason.empty()) verification.reason = kUnsaid;
  return verification;
}

std::string encodeOutcome(const RunVerification& verification) {
  nlohmann::ordered_json outcome;
  outcome["verified"] = verification.verified;
  outcome["reason"] = verification.reason;
  outcome["checkedScore"] =
      verification.checkedScore ? nlohmann::ordered_json(*verification.checkedScore) : nlohmann::ordered_json();
  // Texts from a run file are checked before they reach here; any left is written as an escape.
  return outcome.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

void RunVerifier::cancel() const { ++_cancels->count; }

async::Task<RunVerification> RunVerifier::verifyFile(std::filesystem::path file) const {
  const std::uint64_t cancelsBefore = _cancels->count.load();
  auto run = [simulator = _simulator, file = std::move(file), cancels = _cancels, cancelsBefore] {
    if (cancels->count.load() != cancelsBefore) return Finished{.endedBecause = kCancelled};
    return runSimulator(simulator, file, cancels->count, cancelsBefore);
  };
  const Finished finished = co_await async::onWorker(verifierThread(), std::move(run));
  if (!finished.endedBecause.empty()) co_return RunVerification{.reason = finished.endedBecause};
  co_return verificationOf(finished.status, finished.outcome);
}

async::Task<RunVerification> RunVerifier::verifyStored(db::AppDatabase& database,
                                                       training::TrainingRunReview review) const {
  RunFile file;
  try {
    if (!_keyFolder) throw RunFileError("no key to sign the run's file with");
    file = co_await storedRunFile(database, std::move(review), *_keyFolder);
  } catch (const RunFileError& refused) {
    co_return RunVerification{.reason = refused.what()};
  }
  // A name of its own, private to this user, held while it is verified and removed whatever that came to;
  // left by a window that was killed meanwhile, the next start removes it.
  auto write = [temporary = _temporary, text = file.encode()] {
    return std::make_shared<platform::HeldTemporaryFile>(temporary, kVerifiedFilePrefix, RunFile::kExtension, text);
  };
  std::shared_ptr<platform::HeldTemporaryFile> held;
  try {
    held = co_await async::onWorker(std::move(write));
  } catch (const std::exception& error) {
    co_return RunVerification{.reason = std::string("no file for the run could be made: ") + error.what()};
  }
  co_return co_await verifyFile(held->path());
}

}  // namespace voxtrel::contest_run
