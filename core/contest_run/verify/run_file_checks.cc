// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/run_file_checks.h"

#include "common/normalize_callsign.h"
#include "contest_run/verify/challenge_run.h"

namespace voxtrel::contest_run {

// Gives the first reason to refuse a run file: the signature comes before the QSOs' station and
// the challenge, since those tests read fields it covers.
std::optional<std::string> runFileProblem(const RunFile& file, UtcTime now) {
  if (file.signature.empty()) return "it is not signed by the installation that made it";
  if (!file.signatureHolds()) return "it was changed after it was made: its signature does not match what it holds";
  // Normalized on both sides, so spellings that normalize alike match; a file without QSOs passes.
  const std::string station = normalizeCallsign(file.stationCallsign);
  for (const auto& qso : file.qsos) {
    if (normalizeCallsign(qso.stationCallsign) != station)
      return "its QSOs were logged by " + qso.stationCallsign + ", not by its station " + file.stationCallsign;
  }
  return challengeProblem(file, now);
}

}  // namespace voxtrel::contest_run
