// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contest_run/shared/operator_input.h"
#include "contest_run/shared/run_timeline.h"
#include "contest_run/verify/run_key.h"
#include "db/table_rows.h"
#include "training/run_choices.h"
#include "training/training_run_event.h"
#include "training/training_run_review.h"

namespace voxtrel::contest_run {

// A text that is not a run file, or one this program cannot verify; says why.
class RunFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Everything a run was made of and what it claims, in one JSON file anyone can verify: the program that
// made it, the contest with its file, the settings the run read, the seeds, the operator's inputs with
// their milliseconds, and the callers served, the QSOs logged and the review as they came out.
struct RunFile {
  static constexpr const char* kExtension = ".voxtrel-run";
  static constexpr const char* kFormat = "voxtrel-run";
  // Far beyond a two-hour run's inputs and QSOs.
  static constexpr std::size_t kMaxBytes = 32 * 1024 * 1024;

  std::string programVersion;
  training::RunChoices choices;
  // The contest's file as written, so that an operator's own contest verifies where it is not installed.
  std::string contestFile;
  std::int64_t minutes = 0;
  std::string stationCallsign;
  // His own exchange values for the contest, by field key.
  std::map<std::string, std::string> stationExchange;
  // The letter style of spelled calls, by its index.
  int phonicType = 0;
  std::int64_t questionSeed = 0;
  std::int64_t audioSeed = 0;
  // The weekly challenge the run was ("2026-W51"); empty for any other run.
  std::string challenge;
  std::vector<OperatorInput> inputs;
  // When each of the run's waits on the world was over (speech rendered, silence, a segment played out);
  // none in files of runs recorded before they were kept, which replay with the simulator's own timing.
  std::optional<std::vector<RunTimeline::Mark>> settled;
  // The callers served, in order, with the run time they were served at.
  std::vector<training::TrainingRunEvent> served;
  std::vector<db::QsoTableData> qsos;
  training::TrainingRunReview review;
  // The installation that made it: its public key and its signature of everything above (`signedText`),
  // both hexadecimal; empty in a file nobody signed.
  std::string publicKey;
  std::string signature;

  [[nodiscard]] std::string encode() const;
  // The file as its signature covers it: all of it but the signature.
  [[nodiscard]] std::string signedText() const;
  // Signs the file with the installation's key; raises `RunFileError` for a file no run could have made.
  void signWith(const RunKey& key);
  // Whether the file is signed and unchanged since it was.
  [[nodiscard]] bool signatureHolds() const;
  // Raises `RunFileError` (and nothing else) for text that is not a run file of this format, holds a text
  // that is not of its kind (a call, an exchange, a week, a version) or what no run produces.
  [[nodiscard]] static RunFile decode(std::string_view text);

 private:
  [[nodiscard]] static RunFile _decode(std::string_view text);
};

}  // namespace voxtrel::contest_run
