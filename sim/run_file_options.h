// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "contest_run/verify/run_file.h"
#include "contest_run/verify/weekly_challenge.h"
#include "sim_options.h"

namespace voxtrel::sim {

// The run file at `path`, ready to be replayed by this program: made by this version, its contest known
// (an operator's own contest it carries is added to the list). Raises `contest_run::RunFileError` saying
// why not ("made by version 0.0.9", a contest of the same id that differs from this program's).
[[nodiscard]] contest_run::RunFile readRunFileToVerify(const std::filesystem::path& path);

// The options that make the run file's run: its contest, mode, difficulty, length, station, seeds and
// switches.
void useRunFile(SimOptions& options, const contest_run::RunFile& file);

// The options that make the week's challenge: its contest, mode, difficulty, length and seeds, with
// lifelike callers and on-air sound.
void useChallenge(SimOptions& options, const contest_run::WeeklyChallenge& challenge);

}  // namespace voxtrel::sim
