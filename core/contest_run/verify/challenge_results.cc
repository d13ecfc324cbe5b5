// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/challenge_results.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/normalize_callsign.h"
#include "common/read_file.h"
#include "common/utf8.h"
#include "contest_run/verify/person_pace.h"
#include "contest_run/verify/run_file.h"
#include "contest_run/verify/run_key.h"

namespace voxtrel::contest_run {
namespace {

// Ranked first, then those still waiting, then those that verified but may not be ranked, then the refused.
int standing(const ImportedRun& run) {
  if (run.place) return 0;
  if (!run.verification) return 1;
  return run.verification->verified ? 2 : 3;
}

std::int64_t scoreOf(const ImportedRun& run) {
  // The claim stands in until a checked score exists, so runs still being verified can be sorted
  // by the same function.
  return run.verification && run.verification->checkedScore ? *run.verification->checkedScore : run.claimedScore;
}

std::string inputsDigest(const std::vector<OperatorInput>& inputs) {
  std::string text;
  for (const auto& input : inputs) {
    // The separators keep neighbouring fields apart: without them call "K1A" with exchange "B5"
    // and call "K1AB" with exchange "5" would give the same text, and so the same digest.
    text +=
        std::to_string(input.atMs) + '\x1f' + input.command + '\x1f' + input.call + '\x1f' + input.exchange + '\x1e';
  }
  return blake2bOf(text);
}

std::string joined(const std::set<std::string>& texts) {
  std::string all;
  for (const auto& text : texts) all += (all.empty() ? "" : ", ") + text;
  return all;
}

// Places and marks the runs of one week.
void rankWeek(std::vector<ImportedRun>& runs) {
  std::map<std::string, std::set<std::string>> callsOfInputs;
  std::map<std::string, std::set<std::string>> keysOfCall;
  std::map<std::string, std::size_t> sentBy;
  // The whole week is gathered before any run is judged, because a run can share its inputs or its
  // call with one that comes later in the list.
  for (const auto& run : runs) {
    const std::string call = normalizeCallsign(run.call);
    if (!run.inputs.empty()) callsOfInputs[run.inputs].insert(call);
    if (!run.key.empty()) keysOfCall[call].insert(run.key);
    ++sentBy[call];
  }
  std::map<std::string, std::size_t> bestOf;
  std::vector<bool> rankable(runs.size(), false);
  for (std::size_t at = 0; at < runs.size(); ++at) {
    ImportedRun& run = runs[at];
    const std::string call = normalizeCallsign(run.call);
    // What an earlier ranking left is cleared first, or its marks would pile up and an old place
    // would outlive the run that beat it.
    run.place.reset();
    run.marks.clear();
    run.runsSent = sentBy[call];
    rankable[at] = run.verification && run.verification->verified;
    // The set holds distinct calls, so the same inputs sent twice under one call are not marked
    // here. With two calls, each run is marked with the other's.
    if (!run.inputs.empty() && callsOfInputs[run.inputs].size() > 1) {
      std::set<std::string> others = callsOfInputs[run.inputs];
      others.erase(call);
      run.marks.push_back("same run as " + joined(others));
      rankable[at] = false;
    }
    if (!run.pace.empty()) {
      run.marks.push_back(run.pace);
      rankable[at] = false;
    }
    // This mark only informs: unlike the two above it leaves the run rankable.
    if (keysOfCall[call].size() > 1) run.marks.push_back("two keys for " + call + ": " + joined(keysOfCall[call]));
    if (!rankable[at]) continue;
    const auto best = bestOf.find(call);
    // The comparison is strict, so of two equal scores from one call the earlier run in the list
    // stays the best.
    if (best == bestOf.end() || scoreOf(run) > scoreOf(runs[best->second])) bestOf[call] = at;
  }
  std::vector<std::size_t> ranked;
  for (const auto& [call, best] : bestOf) ranked.push_back(best);
  // The list starts in the order of the calls, as the map keeps them, and the stable sort leaves
  // ties so. Scores of 500 for K1ABC, 900 for G4AAA and 500 for W1AW give places 2, 1 and 3.
  std::ranges::stable_sort(ranked, [&](std::size_t a, std::size_t b) { return scoreOf(runs[a]) > scoreOf(runs[b]); });
  for (std::size_t at = 0; at < ranked.size(); ++at) runs[ranked[at]].place = at + 1;
  // A call's other runs that verified are in his count, not lines of their own.
  std::vector<ImportedRun> shown;
  for (std::size_t at = 0; at < runs.size(); ++at) {
    // Only a rankable run without a place is dropped; waiting, refused and barred runs are not
    // rankable and stay. The places index into `runs`, so nothing may be moved out before they are
    // given.
    if (!rankable[at] || runs[at].place) shown.push_back(std::move(runs[at]));
  }
  runs = std::move(shown);
}

}  // namespace

ImportedRun ImportedRun::refused(std::filesystem::path file, const std::string& reason) {
  ImportedRun run{.file = std::move(file)};
  // A file's name is anyone's to choose: it is shown, never obeyed.
  run.call = withControlCharactersReplaced(run.file.filename().string());
  // Giving it a verification takes the run out of those still waiting, and the reason becomes the
  // text of its line.
  run.verification = RunVerification{.reason = reason};
  return run;
}

ImportedRun ImportedRun::read(const std::filesystem::path& file) {
  try {
    return of(file, readWholeFile(file, RunFile::kMaxBytes));
  } catch (const UnreadableFile& unreadable) {
    return refused(file, unreadable.reason());
  }
}

ImportedRun ImportedRun::of(const std::filesystem::path& file, std::string_view text) {
  try {
    const RunFile run = RunFile::decode(text);
    // `verification` is left unset, which is what marks the run as waiting; the score is the
    // file's own claim until then.
    return ImportedRun{.file = file,
                       .call = run.stationCallsign,
                       .week = run.challenge,
                       .claimedScore = run.review.score,
                       .key = run.publicKey.empty() ? std::string() : keyFingerprint(run.publicKey),
                       .inputs = inputsDigest(run.inputs),
                       .pace = paceProblem(run).value_or(std::string())};
  } catch (const RunFileError& error) {
    return refused(file, error.what());
  }
}

std::vector<RankedWeek> rankByWeek(std::vector<ImportedRun> runs) {
  // Newest week first; the empty week (no challenge) is the smallest name, so last.
  std::map<std::string, std::vector<ImportedRun>, std::greater<>> weeks;
  // The week is copied in as the map's key before push_back moves the run's contents away.
  for (auto& run : runs) weeks[run.week].push_back(std::move(run));
  std::vector<RankedWeek> ranked;
  for (auto& [week, inWeek] : weeks) {
    // Places must be given before the sort below, since `standing` reads them.
    rankWeek(inWeek);
    std::ranges::stable_sort(inWeek, [](const ImportedRun& a, const ImportedRun& b) {
      if (standing(a) != standing(b)) return standing(a) < standing(b);
      return scoreOf(a) > scoreOf(b);
    });
    ranked.push_back({.week = week, .runs = std::move(inWeek)});
  }
  return ranked;
}

std::string verificationText(const ImportedRun& run) {
  std::string text = !run.verification            ? "verifying"
                     : run.verification->verified ? "verified"
                                                  : run.verification->reason;
  for (const auto& mark : run.marks) text += "; " + mark;
  return text;
}

std::vector<std::filesystem::path> runFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // With an error code passed, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // A FIFO, a device or a broken link of that name is listed too, to be refused by name with its reason
    // rather than passed over without a word; only folders are not files at all.
    if (entry.path().extension() == RunFile::kExtension && !entry.is_directory(error)) files.push_back(entry.path());
  }
  // A directory is walked in no promised order; sorting makes the list, and what ties on list
  // order later, repeatable.
  std::ranges::sort(files);
  return files;
}

}  // namespace voxtrel::contest_run
