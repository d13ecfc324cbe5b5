// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/review_texts.h"

#include <cstdio>

#include "common/frequency_text.h"
#include "common/time_format.h"
#include "training/contest_answer.h"
#include "training/training_difficulty.h"
#include "training/training_mode.h"

namespace voxtrel::training {

// Puts the figures of a finished run into the short texts that tell of it: headline, statistics,
// single lines and the history entry. Several functions return none when the run has nothing to
// tell on their subject, so the line can be left out. Percentages and rates go through
// `oneDecimal`, and start time and scores through `localStartText` and `scoresText`, which keeps
// the wording alike wherever they appear. A run without QSOs has an accuracy of 0 here, which also
// avoids dividing by zero.
double accuracyPercent(const TrainingRunReview& review) {
  if (review.qsoCount <= 0) return 0.0;
  // The sum is done in floating point to keep the fraction: 2 right of 3 give 66.67, which
  // `oneDecimal` shows as 66.7.
  return static_cast<double>(review.correctCount) * 100.0 / static_cast<double>(review.qsoCount);
}

std::string oneDecimal(double value) {
  char text[64];
  // `snprintf` stops at the buffer's size and ends the text with a null, so a huge value is cut
  // short instead of overrunning it.
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Only the two ways a source of answers runs out have a line of their own; any other reason gives
// none.
std::optional<std::string> endReasonLine(std::string_view endReason) {
  if (endReason == AnswerSourceExhausted::kReplayCompleted)
    return "Replay completed. All recorded answers have been replayed.";
  if (endReason == AnswerSourceExhausted::kPoolExhausted)
    return "Training completed. All available stations have been used.";
  return std::nullopt;
}

std::string reviewHeadline(const TrainingRunReview& review) {
  const auto& run = review.metadata;
  return run.contestName + " · " + run.choices.modeId + " · " + run.choices.difficultyId;
}

// Duplicates and the checked score appear only when there are some to tell, while the error counts
// are listed even at 0. The order of the pushes is the order of the list.
std::vector<ReviewStat> reviewStats(const TrainingRunReview& review) {
  std::vector<ReviewStat> stats{{"QSOs", std::to_string(review.qsoCount)}};
  if (review.duplicateCount > 0) stats.push_back({"Duplicates", std::to_string(review.duplicateCount)});
  stats.push_back({"Accuracy", oneDecimal(accuracyPercent(review)) + "%"});
  stats.push_back({"Rate", oneDecimal(review.qsosPerHour()) + "/h"});
  stats.push_back({"Claimed score", std::to_string(review.score)});
  if (review.checkedScore) stats.push_back({"Checked score", std::to_string(*review.checkedScore)});
  stats.push_back({"Call errors", std::to_string(review.callsignErrors)});
  stats.push_back({"Exchange errors", std::to_string(review.exchangeErrors)});
  return stats;
}

std::optional<std::string> callerBehavioursLine(const TrainingRunReview& review) {
  std::string line;
  // Going through the table, not the run's own map, fixes the order of the parts and passes over
  // ids the table does not hold.
  for (const auto& behaviour : kCallerBehaviours) {
    const auto found = review.callerBehaviours.find(std::string(behaviour.id));
    // A behaviour missing from the map and one counted 0 are treated alike: neither is told.
    if (found == review.callerBehaviours.end() || found->second == 0) continue;
    if (!line.empty()) line += " · ";
    // Giving up is told as a number of callers, "1 caller gave up" or "2 callers gave up"; the
    // others put their wording first and the count after it.
    if (behaviour.value == CallerBehaviour::gaveUp) {
      line += std::to_string(found->second) + (found->second == 1 ? " caller gave up" : " callers gave up");
    } else {
      line += std::string(behaviour.told) + " " + std::to_string(found->second);
    }
  }
  return line.empty() ? std::nullopt : std::optional(line);
}

std::optional<std::string> waitedLine(const TrainingRunReview& review) {
  if (review.waited.empty()) return std::nullopt;
  std::string line = "Waited: ";
  for (std::size_t k = 0; k < review.waited.size(); ++k) {
    line += (k == 0 ? "" : ", ") + review.waited[k].call + " " + std::string(info(review.waited[k].question).told);
  }
  return line;
}

std::optional<std::string> assistedLine(const TrainingRunReview& review) {
  if (review.assistedResults.empty()) return std::nullopt;
  std::string line = "Assisted: ";
  for (std::size_t k = 0; k < review.assistedResults.size(); ++k) {
    const auto& qso = review.assistedResults[k];
    line += (k == 0 ? "" : " · ") + qso.call + " " + qso.told();
  }
  return line;
}

namespace {

// Only exactly 1 takes the singular, so 0 reads "0 stations heard".
std::string counted(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::optional<std::string> bandRunLine(const TrainingRunReview& review) {
  if (!review.bandRun) return std::nullopt;
  const BandRunReview& band = *review.bandRun;
  std::string line = "The band: S&P " + oneDecimal(review.qsosPerHour()) + " QSOs/h · " +
                     counted(band.stationsHeard, "station heard", "stations heard") + ", " +
                     std::to_string(band.heardNotCalled) + " not called · " +
                     counted(band.pileupCalls, "call into pile-ups", "calls into pile-ups") + ", " +
                     std::to_string(band.pileupCallsAnswered) + " answered";
  // The counts before this are told even at 0; the outcomes from here on appear only when they
  // happened.
  if (band.pileupCallsToAnother > 0) line += ", " + std::to_string(band.pileupCallsToAnother) + " went to another";
  if (band.pileupCallsUnheard > 0) line += ", " + std::to_string(band.pileupCallsUnheard) + " not heard";
  if (band.bustedSpotsLogged > 0)
    line += " · " + counted(band.bustedSpotsLogged, "busted spot", "busted spots") + " logged";
  return line;
}

std::optional<std::string> bandMapAtEndLine(const TrainingRunReview& review) {
  // The order of the tests matters: without a band run there is no band map to look into.
  if (!review.bandRun || review.bandRun->bandMap.empty()) return std::nullopt;
  std::string line = "Band map at the end: ";
  for (std::size_t k = 0; k < review.bandRun->bandMap.size(); ++k) {
    const auto& station = review.bandRun->bandMap[k];
    line += (k == 0 ? "" : " · ") + stationFrequencyText(station.hz) + " " + station.call + " " + station.kind;
  }
  return line;
}

std::string localStartText(const TrainingRunMetadata& run) {
  // The cast brings the start to the system clock's own tick before formatting. Seconds are not
  // shown, so two runs begun in the same minute read alike.
  return formatLocalTime(std::chrono::time_point_cast<std::chrono::system_clock::duration>(run.startedAt),
                         "%Y-%m-%d %H:%M");
}

std::string scoresText(const TrainingRunReview& review) {
  std::string text = "claimed " + std::to_string(review.score);
  if (review.checkedScore) text += " · checked " + std::to_string(*review.checkedScore);
  return text;
}

std::optional<std::string> runKindLine(const TrainingRunMetadata& run,
                                       const std::optional<std::string>& replayedStart) {
  // A run can be several kinds at once, so they are gathered in a fixed order and joined. A
  // replayed drill whose earlier start is not known begins "Replay of a past session · Drill of".
  // `replayedStart` has no effect unless the run names what it replays.
  std::vector<std::string> kinds;
  if (!run.replayOf.empty())
    kinds.push_back(replayedStart ? "Replay of the session of " + *replayedStart : "Replay of a past session");
  if (run.drill) kinds.push_back("Drill of " + drillDescription(*run.drill));
  if (!run.challenge.empty()) kinds.push_back("Challenge of " + run.challenge);
  if (kinds.empty()) return std::nullopt;
  std::string line = kinds.front();
  for (std::size_t k = 1; k < kinds.size(); ++k) line += " · " + kinds[k];
  return line;
}

HistoryEntryTexts historyEntryTexts(const TrainingRunReview& review) {
  const auto& run = review.metadata;
  const std::string accuracy = oneDecimal(accuracyPercent(review));
  const std::string when = localStartText(run);
  // Named as the Options card names them.
  const std::string mode(label(trainingModeFromId(run.choices.modeId)));
  const std::string difficulty(label(trainingDifficultyFromId(run.choices.difficultyId)));
  const bool replay = !run.replayOf.empty();
  const bool challenge = !run.challenge.empty();
  // A drill says so, and what it drilled.
  const std::string drill = run.drill ? " · drill of " + drillDescription(*run.drill) : "";
  // The title only flags a drill or a challenge; which challenge it was goes here, and what was
  // drilled goes into the subtitle. With nothing gathered, the detail line stays empty.
  std::vector<std::string> details;
  if (challenge) details.push_back("challenge of " + run.challenge);
  if (run.choices.onAirSound) details.emplace_back("on-air sound");
  if (run.choices.worldVoices) details.emplace_back("voices of the world");
  if (run.choices.lifelikeCallers) details.emplace_back("lifelike callers");
  if (run.choices.wholeBand) details.emplace_back("the whole band");
  std::string detailLine;
  for (const auto& detail : details) detailLine += (detailLine.empty() ? "" : " · ") + detail;
  // The spoken label is kept shorter than the title: it has commas for the dots, says "percent",
  // and leaves out mode, difficulty and the assisted flag.
  return {.title = when + " · " + run.contestName + " · " + mode + " · " + difficulty + (replay ? " · replay" : "") +
                   (run.drill ? " · drill" : "") + (challenge ? " · challenge" : "") +
                   (run.choices.assisted ? " · assisted" : ""),
          .subtitle = std::to_string(review.qsoCount) + " QSOs · " + accuracy + "% · " +
                      oneDecimal(review.qsosPerHour()) + "/h · seed " + std::to_string(run.questionSeed) + drill,
          .details = detailLine,
          .trailing = scoresText(review),
          .spokenLabel = when + ", " + run.contestName + (replay ? ", replay" : "") + (run.drill ? ", drill" : "") +
                         (challenge ? ", challenge" : "") + ", " + accuracy + " percent accuracy"};
}

std::string checkedQsoLine(const CheckedQso& qso) {
  // The three wrong verdicts tell the truth beside the slip. A duplicate shows just the call as
  // logged, so a miscopy in it is not told here.
  switch (qso.result) {
    case QsoVerdict::correct:
      return qso.call + " · correct";
    case QsoVerdict::bustedCall:
      return qso.call + " · busted call, was " + qso.trueCall;
    case QsoVerdict::bustedExchange:
      return qso.call + " · busted exchange " + qso.exchange + ", was " + qso.trueExchange;
    case QsoVerdict::duplicate:
      return qso.call + " · duplicate";
    case QsoVerdict::notInLog:
      return qso.call + " · not in the caller's log (he was " + qso.trueCall + ")";
  }
  // Reached only for a value outside the enumerators; the call then stands alone.
  return qso.call;
}

std::string topConfusionsLine(const std::vector<Confusion>& confusions) {
  std::string line;
  // Takes the first three as given, without sorting, so the order of `confusions` decides which
  // are told.
  for (std::size_t i = 0; i < confusions.size() && i < 3; ++i) {
    const Confusion& c = confusions[i];
    // An empty side means a character was lost or added: S sent with nothing typed is "missed S",
    // E typed for nothing is "extra E", and B typed as D is "B→D".
    std::string item = c.typed.empty()   ? "missed " + c.truth
                       : c.truth.empty() ? "extra " + c.typed
                                         : c.truth + "→" + c.typed;
    // The count shows from 2 up: three such slips read "B→D ×3", a single one has no number.
    if (c.count > 1) item += " ×" + std::to_string(c.count);
    line += (line.empty() ? "" : " · ") + item;
  }
  return line;
}

}  // namespace voxtrel::training
