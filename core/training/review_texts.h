// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "training/character_confusions.h"
#include "training/log_check.h"
#include "training/training_run_review.h"

namespace voxtrel::training {

// Correct QSOs over all QSOs, in percent; 0 without QSOs.
[[nodiscard]] double accuracyPercent(const TrainingRunReview& review);
// One decimal: "85.7".
[[nodiscard]] std::string oneDecimal(double value);

// The line that says why a run ended, for the ends worth saying; none for a stop or the time running out.
[[nodiscard]] std::optional<std::string> endReasonLine(std::string_view endReason);
// "<contest name> · <mode id> · <difficulty id>".
[[nodiscard]] std::string reviewHeadline(const TrainingRunReview& review);

// One figure of the review card: a caption over its value.
struct ReviewStat {
  std::string caption;
  std::string value;

  bool operator==(const ReviewStat&) const = default;
};
// QSOs, Duplicates (only above 0), Accuracy, Rate, Claimed score, Checked score (where kept), Call errors,
// Exchange errors.
[[nodiscard]] std::vector<ReviewStat> reviewStats(const TrainingRunReview& review);

// With lifelike callers, what they did: "12 callers gave up · tail-ended 3 · …" in the order of the
// behaviours; none when nothing came up.
[[nodiscard]] std::optional<std::string> callerBehavioursLine(const TrainingRunReview& review);
// The QSOs that waited for the operator's answer to a caller's question: "Waited: DL1ABC asked AGAIN?, …";
// none when none did.
[[nodiscard]] std::optional<std::string> waitedLine(const TrainingRunReview& review);
// What the check window and the pre-fills did, QSO by QSO: "Assisted: K1ABD typed from the check window,
// but he was K1ABC · DL1XYZ pre-fill left wrong · …"; none where nothing is to be said.
[[nodiscard]] std::optional<std::string> assistedLine(const TrainingRunReview& review);
// On the whole band: "The band: S&P 40.0 QSOs/h · 12 stations heard, 3 not called · 9 calls into pile-ups,
// 6 answered, 2 went to another, 1 not heard · 1 busted spot logged", the figures that are none left out; and "Band map
// at the end: 14180.0 K1ABC worked · 14195.5 DL2XY spot". None for any other run.
[[nodiscard]] std::optional<std::string> bandRunLine(const TrainingRunReview& review);
[[nodiscard]] std::optional<std::string> bandMapAtEndLine(const TrainingRunReview& review);

// When the run started, in local time to the minute: "2026-12-15 14:02", as a person finds yesterday's run.
[[nodiscard]] std::string localStartText(const TrainingRunMetadata& run);

// The claimed score and the checked score beside it: "claimed 84 · checked 40" (the claimed alone for runs
// recorded before the checked score was kept).
[[nodiscard]] std::string scoresText(const TrainingRunReview& review);

// What kind of run it is, for the window while it runs: "Replay of the session of 2026-12-15 14:02",
// "Drill of B and D from callers of Japan", "Challenge of 2026-W51" (joined by " · " where it is more than
// one); none for an ordinary run. `replayedStart` is when the replayed run started, where it is known.
[[nodiscard]] std::optional<std::string> runKindLine(const TrainingRunMetadata& run,
                                                     const std::optional<std::string>& replayedStart);

// How a past session is listed, and what a screen reader says of it.
struct HistoryEntryTexts {
  std::string title;
  std::string subtitle;
  // Which week's challenge it was, and the switches it was played with; empty for none.
  std::string details;
  std::string trailing;
  std::string spokenLabel;

  bool operator==(const HistoryEntryTexts&) const = default;
};
[[nodiscard]] HistoryEntryTexts historyEntryTexts(const TrainingRunReview& review);

// One QSO of the review's results: "K1ABD · busted call, was K1ABC", "DL1XYZ · busted exchange 15, was 14",
// "K1ABC · correct".
[[nodiscard]] std::string checkedQsoLine(const CheckedQso& qso);
// The three most frequent confusions: "C→D ×2 · missed 9 · extra A"; empty without any.
[[nodiscard]] std::string topConfusionsLine(const std::vector<Confusion>& confusions);

}  // namespace voxtrel::training
