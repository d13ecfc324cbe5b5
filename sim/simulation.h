// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "profile_directories.h"
#include "sim_options.h"
#include "db/table_rows.h"
#include "training/log_export.h"
#include "training/training_run_review.h"
#include "contest_run/verify/run_file.h"

namespace voxtrel::sim {

// A finished run: its review and its log as the table shows it.
struct SimulatedRun {
  training::TrainingRunReview review;
  std::vector<db::QsoTableData> log;
  // The log as a contest log file holds it, with the exchange the station sent in each QSO.
  std::string stationCallsign;
  std::vector<training::ExportedQso> exported;
  // What its Cabrillo header claims.
  training::CabrilloClaim cabrillo;
  // Where the program keeps its own files, which no export may replace.
  std::vector<std::filesystem::path> ownFolders;
  // The run as a run file holds it: what it was made of, the operator's inputs and what came out.
  contest_run::RunFile runFile;
  // Why the run can have no run file (it drew on the operator's own call files); none when it can.
  std::optional<std::string> runFileRefused;
};

// One practice run through the real contest manager on a virtual-time loop: the shipped assets, a real
// settings store and database in the profile, our mixer pulled in step with virtual time, and a robot in
// the operator's chair. As fast as the machine allows, and the same every time for the same seeds.
class Simulation {
 public:
  // Told the run's elapsed and total seconds and the callers served so far, about once a virtual second.
  using Progress = std::function<void(std::int64_t elapsed, std::int64_t total, std::size_t served)>;
  // Told what the program would warn of at start-up (a history database kept aside, a setting reset).
  using Warning = std::function<void(const std::string& text)>;

  Simulation(SimOptions options, std::filesystem::path assetsFolder, Progress progress = {}, Warning warn = {})
      : _options(std::move(options)),
        _assets(std::move(assetsFolder)),
        _progress(std::move(progress)),
        _warning(std::move(warn)) {}

  // The run is this run file's, replayed from its inputs instead of worked by the robot: its contest,
  // settings and seeds (which the options must already name, as `optionsOf` gives them) and its
  // operator's exchange and letter style.
  void replay(contest_run::RunFile claimed) { _replayed = std::move(claimed); }
  // The challenge week the run is, recorded in its run file.
  void challenge(std::string week) { _challengeWeek = std::move(week); }

  // Runs to the end of the run and returns its review and log. Raises `OptionError` for a replay without a
  // run to replay or a file to export to that cannot take the export (checked before the run starts),
  // anything else for a failure.
  [[nodiscard]] SimulatedRun run();

 private:
  [[nodiscard]] SimulatedRun _runIn(const ProfileDirectories& directories);
  void _warn(const std::string& text) const {
    if (_warning) _warning(text);
  }

  SimOptions _options;
  std::optional<contest_run::RunFile> _replayed;
  std::string _challengeWeek;
  std::filesystem::path _assets;
  Progress _progress;
  Warning _warning;
};

}  // namespace voxtrel::sim
