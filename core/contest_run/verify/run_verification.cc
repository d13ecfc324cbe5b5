/*
 * Runs the simulator as a child process on a run file and turns its exit status and two output
 * streams into a `RunVerification`. A stored run is first written to a temporary file and then
 * takes the same path as a file from outside. The child is waited for on a single worker thread,
 * so verifications queue behind one another while the awaiting coroutine is suspended. Failures to
 * make, write or start something mostly end as a `reason` in the result.
 */
#include "contest_run/verify/run_verification.h"

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "async/worker_pool.h"
#include "contest_run/verify/run_file_export.h"
#include "platform/atomic_file.h"

namespace voxtrel::contest_run {
namespace {

// Empty lines are dropped, so the last element is the last line that says something, even when the
// output ends in several newlines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// The simulator's own words, without the program's name and the file it was given.
std::string refusalOf(const std::string& errors) {
  // Only the last line is used. "voxtrel-sim: a.voxtrel-run refused: wrong format" gives "wrong
  // format"; a line without " refused: " loses just the program's name.
  const auto lines = linesOf(errors);
  if (lines.empty()) return "the simulator ended without saying why";
  std::string last = lines.back();
  constexpr std::string_view kRefused = " refused: ";
  if (const auto at = last.find(kRefused); at != std::string::npos) return last.substr(at + kRefused.size());
  constexpr std::string_view kProgram = "voxtrel-sim: ";
  if (last.starts_with(kProgram)) last.erase(0, kProgram.size());
  return last;
}

// The status stays -1 unless the child ended by exiting, which keeps a failed start or a death by
// signal apart from every real exit code.
struct Finished {
  int status = -1;
  std::string output, errors;
};

Finished runSimulator(const std::filesystem::path& simulator, const std::filesystem::path& file) {
  std::string program = simulator.string();
  std::string option = "--verify";
  std::string path = file.string();
  // These pointers lead into the three strings above, which must stay alive and unchanged until
  // the spawn returns; the null ends the list.
  std::vector<char*> argv{program.data(), option.data(), path.data(), nullptr};
  gchar* output = nullptr;
  gchar* errors = nullptr;
  gint waitStatus = 0;
  GError* error = nullptr;
  // No shell: the file's name is one argument whatever it holds.
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &output, &errors,
                                &waitStatus, &error);
  Finished finished;
  if (!ran) {
    // Begins with the prefix that `refusalOf` strips, so the message of a failed start reaches the
    // user as the plain reason.
    finished.errors = std::string("voxtrel-sim: ") + (error != nullptr ? error->message : "could not be started");
    g_clear_error(&error);
    return finished;
  }
  finished.output = output != nullptr ? output : "";
  finished.errors = errors != nullptr ? errors : "";
  g_free(output);
  g_free(errors);
  if (WIFEXITED(waitStatus)) finished.status = WEXITSTATUS(waitStatus);
  return finished;
}

// One at a time, away from the pool that renders the run's speech.
async::WorkerPool& verifierThread() {
  // Built at the first verification and kept from then on; its one worker is what makes the runs
  // take turns.
  static async::WorkerPool pool(1);
  return pool;
}

}  // namespace

RunVerification verificationOf(int exitStatus, const std::string& output, const std::string& errors) {
  RunVerification verification;
  const auto lines = linesOf(output);
  if (!lines.empty()) {
    // With exceptions turned off, text that is not JSON yields a discarded value, which is not an
    // object, and the score simply stays absent.
    const auto review = nlohmann::json::parse(lines.front(), nullptr, false);
    if (review.is_object()) {
      if (const auto checked = review.find("checkedScore"); checked != review.end() && checked->is_number_integer())
        verification.checkedScore = checked->get<std::int64_t>();
    }
  }
  // Status and last word must agree, and two lines are required because the first is the review:
  // "verified" alone does not pass.
  if (exitStatus == 0 && lines.size() >= 2 && lines.back() == "verified") {
    verification.verified = true;
    return verification;
  }
  // A replay that went otherwise says so as its last word; a file refused before its replay, on errors.
  if (lines.size() >= 2 && exitStatus == 1) {
    // With status 1, a review line and then "QSO 3 differs", the reason is "QSO 3 differs" and the
    // score read above is kept.
    verification.reason = lines.back();
  } else {
    verification.reason = refusalOf(errors);
    // Any other ending does not count as a finished replay, so a score picked up from its first
    // line must not be shown.
    verification.checkedScore.reset();
  }
  return verification;
}

async::Task<RunVerification> RunVerifier::verifyFile(std::filesystem::path file) const {
  // The worker gets its own copies of both paths and touches nothing of this object.
  auto run = [simulator = _simulator, file = std::move(file)] { return runSimulator(simulator, file); };
  const Finished finished = co_await async::onWorker(verifierThread(), std::move(run));
  co_return verificationOf(finished.status, finished.output, finished.errors);
}

async::Task<RunVerification> RunVerifier::verifyStored(db::AppDatabase& database,
                                                       training::TrainingRunReview review) const {
  RunFile file;
  try {
    file = co_await storedRunFile(database, std::move(review));
  } catch (const RunFileError& refused) {
    co_return RunVerification{.reason = refused.what()};
  }
  // A name of its own, private to this user, removed whatever the verification came to.
  std::string path = (_temporary / "voxtrel-verify-XXXXXX.voxtrel-run").string();
  // `mkstemps` replaces the six X's in `path` itself and creates the file, so the name is taken at
  // once. The length it is given, 12 for ".voxtrel-run", must match the ending of the template, or
  // the X's are not found.
  const int descriptor = ::mkstemps(path.data(), static_cast<int>(std::string_view(RunFile::kExtension).size()));
  if (descriptor < 0)
    co_return RunVerification{.reason = "no file for the run could be made in " + _temporary.string()};
  ::close(descriptor);
  RunVerification verification;
  try {
    auto write = [path, text = file.encode()] {
      platform::writeFileAtomically(path, text, platform::FileAccess::ownerOnly);
      return true;
    };
    (void)co_await async::onWorker(std::move(write));
    verification = co_await verifyFile(path);
  } catch (const std::exception& error) {
    // Caught here so that control still reaches the removal below.
    verification = RunVerification{.reason = error.what()};
  }
  std::error_code ignored;
  // The overload with an error code does not throw for a failed removal, so the verdict is
  // returned all the same.
  std::filesystem::remove(path, ignored);
  co_return verification;
}

}  // namespace voxtrel::contest_run
