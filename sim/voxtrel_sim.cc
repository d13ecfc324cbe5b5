// SPDX-License-Identifier: GPL-3.0-or-later
// voxtrel-sim: a whole practice run from the command line, worked by a robot operator.
#include "voxtrel_sim.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "app/flows/export_to_file.h"
#include "contest_type/contest_registry.h"
#include "platform/package_info.h"
#include "platform/xdg_directories.h"
#include "training/log_export.h"
#include "profile_directories.h"
#include "sim_options.h"
#include "run_report.h"
#include "simulation.h"
#include "run_file_options.h"
#include "contest_run/verify/run_file_checks.h"
#include "contest_run/verify/run_verification.h"
#include "verification_outcome.h"
#include "contest_run/verify/divergence.h"
#include "contest_run/verify/weekly_challenge.h"

namespace {

void drawProgress(std::int64_t elapsed, std::int64_t total, std::size_t served) {
  constexpr int kWidth = 30;
  const int filled = total > 0 ? static_cast<int>(elapsed * kWidth / total) : kWidth;
  std::fprintf(stderr, "\r[%-*s] %3lld:%02lld / %lld:00  callers %zu", kWidth,
               std::string(static_cast<std::size_t>(filled), '#').c_str(), static_cast<long long>(elapsed / 60),
               static_cast<long long>(elapsed % 60), static_cast<long long>(total / 60), served);
  if (elapsed >= total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

int voxtrel_sim_main(int argc, char** argv) {
  using namespace voxtrel;
  // A run makes and drops audio buffers of a few hundred kilobytes many times a second of its virtual
  // time. Kept in the heap rather than mapped and unmapped each time, they cost no page faults, which
  // otherwise took a fifth of an on-air run's time.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  sim::SimOptions options;
  try {
    options = sim::parseSimOptions({argv + 1, argv + argc});
  } catch (const sim::OptionError& error) {
    std::cerr << "voxtrel-sim: " << error.what() << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << sim::simUsage();
    return 0;
  }
  if (options.version) {
    std::cout << "voxtrel-sim " << platform::packageInfo().version << "\n";
    return 0;
  }
  if (options.profile) {
    // The profile's own contests, as the program reads the user's at start.
    const auto config = sim::ProfileDirectories(*options.profile, {}).applicationConfig();
    for (const auto& refused : contest_type::ContestRegistry::addUserContests(config / "contests")) {
      std::cerr << "voxtrel-sim: contest file refused: " << refused.message() << "\n";
    }
  }
  if (options.listContests) {
    for (const auto& id : sim::contestIds()) std::cout << id << "\n";
    return 0;
  }
  // A verification's outcome, also handed over as data to the program that asked for it.
  const auto verified = [&](const contest_run::RunVerification& outcome, int status) {
    if (options.outcomeDescriptor) sim::writeOutcome(*options.outcomeDescriptor, outcome);
    return status;
  };
  std::optional<contest_run::RunFile> claimed;
  if (options.verify) {
    try {
      claimed = sim::readRunFileToVerify(*options.verify);
      // Signed and unchanged, its own station's, and its week's challenge if it names one, or it is not
      // replayed at all.
      const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
      if (const auto problem = contest_run::runFileProblem(*claimed, now)) throw contest_run::RunFileError(*problem);
    } catch (const contest_run::RunFileError& refused) {
      std::cerr << "voxtrel-sim: --verify: " << options.verify->string() << " refused: " << refused.what() << "\n";
      return verified({.reason = refused.what()}, 1);
    }
    // A replay costs what its run cost, and never more than that run's length allows.
    sim::limitProcessorTime(contest_run::verificationSecondsFor(claimed->minutes));
    sim::useRunFile(options, *claimed);
  }
  std::string challengeWeek;
  if (options.challenge) {
    challengeWeek = options.challengeWeek.value_or(contest_run::isoWeekOf(
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now())));
    sim::useChallenge(options, contest_run::weeklyChallenge(challengeWeek));
  }
  try {
    sim::checkContestId(options);
    const platform::XdgDirectories directories;
    sim::Simulation simulation(options, directories.executableFolder() / "assets",
                               ::isatty(STDERR_FILENO) ? sim::Simulation::Progress(drawProgress) : nullptr,
                               [](const std::string& text) { std::cerr << "voxtrel-sim: warning: " << text << "\n"; });
    if (claimed) simulation.replay(*claimed);
    if (!challengeWeek.empty()) simulation.challenge(challengeWeek);
    const sim::SimulatedRun run = simulation.run();
    // The review is the run's result: it is printed whatever becomes of the exports, and each export is
    // tried whatever became of the other.
    std::cout << sim::runReport(run) << std::endl;
    bool exported = true;
    const auto exportTo = [&](const char* option, const std::filesystem::path& target, const std::string& text) {
      try {
        if (run.exported.empty()) throw std::runtime_error("Nothing to export: the run logged no QSO");
        app::writeExport(target, text, run.ownFolders);
      } catch (const std::exception& error) {
        std::cerr << "voxtrel-sim: " << option << ": " << error.what() << "\n";
        exported = false;
      }
    };
    if (options.cabrillo) {
      exportTo("--cabrillo", *options.cabrillo,
               training::cabrilloLog(run.review.metadata, run.stationCallsign, run.exported, run.cabrillo));
    }
    if (options.adif) {
      exportTo("--adif", *options.adif, training::adifLog(run.review.metadata, run.stationCallsign, run.exported));
    }
    if (options.runFile) {
      try {
        if (run.runFileRefused) throw std::runtime_error(*run.runFileRefused);
        app::writeExport(*options.runFile, run.runFile.encode(), run.ownFolders);
      } catch (const std::exception& error) {
        std::cerr << "voxtrel-sim: --run-file: " << error.what() << "\n";
        exported = false;
      }
    }
    if (claimed) {
      const auto divergence = contest_run::firstDivergence(
          *claimed,
          {.served = run.runFile.served, .qsos = run.log, .review = run.review, .inputs = run.runFile.inputs});
      const contest_run::RunVerification replayed{.checkedScore = run.review.checkedScore};
      if (divergence) {
        std::cout << divergence->message() << std::endl;
        return verified({.reason = divergence->message(), .checkedScore = replayed.checkedScore}, 1);
      }
      std::cout << "verified" << std::endl;
      return verified({.verified = true, .checkedScore = replayed.checkedScore}, exported ? 0 : 1);
    }
    return exported ? 0 : 1;
  } catch (const sim::OptionError& error) {
    std::cerr << "voxtrel-sim: " << error.what() << "\n";
    return verified({.reason = error.what()}, 2);
  } catch (const std::exception& error) {
    std::cerr << "voxtrel-sim: " << error.what() << "\n";
    return verified({.reason = error.what()}, 1);
  }
}
