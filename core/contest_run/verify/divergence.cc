// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/divergence.h"

#include <algorithm>

#include "common/text_parsing.h"

namespace voxtrel::contest_run {
namespace {

// Finds where a replayed run first departs from the one its file claims. Both runs are turned into
// lists of timed texts by the same functions, so that equal runs give equal lists, and the lists
// are compared entry by entry. Callers and QSOs come first, then the operator's inputs, then the
// final figures and the reason for the end; a later stage is reached only when the earlier ones
// agree.
struct Happening {
  std::int64_t atMs = 0;
  std::string told;
};

std::vector<Happening> timeline(const std::vector<training::TrainingRunEvent>& served,
                                const std::vector<db::QsoTableData>& qsos) {
  std::vector<Happening> all;
  for (const auto& caller : served)
    all.push_back({caller.elapsedMs, "caller " + caller.callsign + " " + caller.exchange});
  for (const auto& qso : qsos) {
    // Seconds become milliseconds so that QSOs sort among the callers: 83 s is 83,000. The true
    // call and exchange are in the text too, so a replay that differs only in them still diverges.
    all.push_back({qso.utcInSeconds * 1000, "QSO " + qso.callsign + " " + qso.exchange + " (he was " +
                                                qso.callsignCorrect + " " + qso.exchangeCorrect + ")"});
  }
  // Callers were added first, and the stable sort keeps them ahead of a QSO on the same
  // millisecond, on both sides alike.
  std::stable_sort(all.begin(), all.end(), [](const Happening& a, const Happening& b) { return a.atMs < b.atMs; });
  return all;
}

// The replay gives each input in its turn among the waits it came after: one whose time was moved comes
// when those did, not when the file says.
std::vector<Happening> timeline(const std::vector<OperatorInput>& inputs) {
  std::vector<Happening> all;
  for (const auto& input : inputs)
    all.push_back({input.atMs, "the operator's " + input.command + " (" + input.call + " " + input.exchange + ")"});
  return all;
}

// " at 83,000 ms"
std::string atTime(std::int64_t ms) {
  std::string text(" at ");
  text.append(withThousandsSeparators(ms));
  text.append(" ms");
  return text;
}

std::optional<Divergence> firstDifference(const std::vector<Happening>& expected,
                                          const std::vector<Happening>& happened) {
  const std::size_t shared = std::min(expected.size(), happened.size());
  for (std::size_t at = 0; at < shared; ++at) {
    if (expected[at].told != happened[at].told) {
      // The two entries may have different times; the earlier one is given as the moment of
      // divergence.
      return Divergence{std::min(expected[at].atMs, happened[at].atMs), expected[at].told, happened[at].told};
    }
    if (expected[at].atMs != happened[at].atMs) {
      return Divergence{std::min(expected[at].atMs, happened[at].atMs), expected[at].told + atTime(expected[at].atMs),
                        happened[at].told + atTime(happened[at].atMs)};
    }
  }
  // Everything shared agreed, so the first entry beyond it is the difference, set against
  // "nothing".
  if (expected.size() > shared) return Divergence{expected[shared].atMs, expected[shared].told, "nothing"};
  if (happened.size() > shared) return Divergence{happened[shared].atMs, "nothing", happened[shared].told};
  return std::nullopt;
}

}  // namespace

std::string Divergence::message() const {
  return "diverged at " + withThousandsSeparators(atMs) + " ms: expected " + expected + ", happened " + happened;
}

std::optional<Divergence> firstDivergence(const RunFile& claimed, const ReplayedRun& replayed) {
  if (auto differs = firstDifference(timeline(claimed.served, claimed.qsos), timeline(replayed.served, replayed.qsos)))
    return differs;
  if (auto differs = firstDifference(timeline(claimed.inputs), timeline(replayed.inputs))) return differs;
  // Totals have no moment of their own, so a difference in them is reported at the run's full
  // length: 10 minutes gives 600,000 ms.
  const std::int64_t endMs = claimed.minutes * 60'000;
  const auto& a = claimed.review;
  const auto& b = replayed.review;
  // A missing checked score counts as -1, which keeps it distinct from a checked score of 0.
  const std::vector<std::tuple<const char*, std::int64_t, std::int64_t>> figures{
      {"QSOs", a.qsoCount, b.qsoCount},
      {"QSOs right", a.correctCount, b.correctCount},
      {"call errors", a.callsignErrors, b.callsignErrors},
      {"exchange errors", a.exchangeErrors, b.exchangeErrors},
      {"duplicates", a.duplicateCount, b.duplicateCount},
      {"claimed score", a.score, b.score},
      {"checked score", a.checkedScore.value_or(-1), b.checkedScore.value_or(-1)},
  };
  for (const auto& [what, claimedFigure, replayedFigure] : figures) {
    if (claimedFigure != replayedFigure) {
      return Divergence{endMs, std::string(what) + " " + std::to_string(claimedFigure),
                        std::string(what) + " " + std::to_string(replayedFigure)};
    }
  }
  if (a.endReason != b.endReason) return Divergence{endMs, "the run to end " + a.endReason, b.endReason};
  return std::nullopt;
}

}  // namespace voxtrel::contest_run
