#include "contest_run/verify/challenge_results.h"

#include <algorithm>
#include <map>

#include "common/read_file.h"
#include "common/utf8.h"
#include "contest_run/verify/run_file.h"

namespace voxtrel::contest_run {
namespace {

// Verified first, then those still waiting, then the refused.
int standing(const ImportedRun& run) {
  if (!run.verification) return 1;
  return run.verification->verified ? 0 : 2;
}

}  // namespace

ImportedRun ImportedRun::refused(std::filesystem::path file, const std::string& reason) {
  ImportedRun run{.file = std::move(file)};
  // A file's name is anyone's to choose: it is shown, never obeyed.
  run.call = withControlCharactersReplaced(run.file.filename().string());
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
    return ImportedRun{
        .file = file, .call = run.stationCallsign, .week = run.challenge, .claimedScore = run.review.score};
  } catch (const RunFileError& error) {
    return refused(file, error.what());
  }
}

std::vector<RankedWeek> rankByWeek(std::vector<ImportedRun> runs) {
  // Newest week first; the empty week (no challenge) is the smallest name, so last.
  std::map<std::string, std::vector<ImportedRun>, std::greater<>> weeks;
  for (auto& run : runs) weeks[run.week].push_back(std::move(run));
  std::vector<RankedWeek> ranked;
  for (auto& [week, inWeek] : weeks) {
    std::ranges::stable_sort(inWeek, [](const ImportedRun& a, const ImportedRun& b) {
      if (standing(a) != standing(b)) return standing(a) < standing(b);
      const auto scoreOf = [](const ImportedRun& run) {
        return run.verification && run.verification->checkedScore ? *run.verification->checkedScore : run.claimedScore;
      };
      return scoreOf(a) > scoreOf(b);
    });
    ranked.push_back({.week = week, .runs = std::move(inWeek)});
  }
  return ranked;
}

std::string verificationText(const ImportedRun& run) {
  if (!run.verification) return "verifying";
  return run.verification->verified ? "verified" : run.verification->reason;
}

std::vector<std::filesystem::path> runFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // A FIFO, a device or a broken link of that name is listed too, to be refused by name with its reason
    // rather than passed over without a word; only folders are not files at all.
    if (entry.path().extension() == RunFile::kExtension && !entry.is_directory(error)) files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

}  // namespace voxtrel::contest_run
