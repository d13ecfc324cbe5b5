// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest_run/verify/run_verification.h"

namespace voxtrel::contest_run {

// One imported run file as the results rank it.
struct ImportedRun {
  // Which of the kept results it is (0 for a run not kept).
  std::uint64_t id = 0;
  std::filesystem::path file;
  std::string call;
  // The challenge week it was played as; empty for any other run.
  std::string week;
  std::int64_t claimedScore = 0;
  // The short fingerprint of the key that signed it ("3f2a-91c0"); empty for a file nobody signed.
  std::string key;
  // What the operator's inputs were, all of them with their times, as a digest: two files that agree in it
  // are one run, whatever calls they name.
  std::string inputs;
  // "faster than a person: …" for a run no person could have played; empty otherwise.
  std::string pace;
  // None until it was verified.
  std::optional<RunVerification> verification;
  // As ranked: his place in the week (none when not ranked), how many runs of the week his call sent, and
  // what the ranking marks him by ("same run as G4AAA", "two keys for K1ABC").
  std::optional<std::size_t> place;
  std::size_t runsSent = 1;
  std::vector<std::string> marks;

  // A file that is no run file, ranked last with the reason it was refused.
  [[nodiscard]] static ImportedRun refused(std::filesystem::path file, const std::string& reason);
  // Reads the file (a file that cannot be read or is no run file is `refused`).
  [[nodiscard]] static ImportedRun read(const std::filesystem::path& file);
  // What the text read from `file` is (a text that is no run file is `refused`).
  [[nodiscard]] static ImportedRun of(const std::filesystem::path& file, std::string_view text);
};

// The runs of one week, best first; `week` empty for the runs that were no challenge.
struct RankedWeek {
  std::string week;
  std::vector<ImportedRun> runs;
};

// Weeks newest first, the runs that were no challenge last. In each, every call once, by his best run that
// verified (the number he sent beside it), placed by its checked score; then those still being verified
// by their claim, then those that verified but may not be ranked (two files of the same inputs under
// different calls, "same run as …", neither ranked; runs faster than a person), then the ones that did not
// verify. A call that comes with two different keys is marked so.
[[nodiscard]] std::vector<RankedWeek> rankByWeek(std::vector<ImportedRun> runs);

// What a run's line says of its verification: "verified", "verifying", or the reason it was not, with the
// ranking's marks after it.
[[nodiscard]] std::string verificationText(const ImportedRun& run);

// The run files of a folder (its `.voxtrel-run` entries that are no folders, not those of its subfolders),
// by name; those that are no regular files (a FIFO, a device, a broken link) are among them, for `read` to
// refuse by name.
[[nodiscard]] std::vector<std::filesystem::path> runFilesIn(const std::filesystem::path& folder);

}  // namespace voxtrel::contest_run
