// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_file_options.h"

#include <algorithm>

#include "common/read_file.h"
#include "contest_type/contest_file.h"
#include "contest_type/contest_registry.h"
#include "platform/package_info.h"

namespace voxtrel::sim {

// Turns a run file or a weekly challenge into the options of a simulated run. A run file is first
// read and checked in full, and whatever bars an exact replay is raised as a RunFileError. A
// contest the file carries itself goes into the shared contest registry on the way. The two
// functions after it then write over the options they are given, so what the command line set for
// those fields is lost.
contest_run::RunFile readRunFileToVerify(const std::filesystem::path& path) {
  std::string text;
  try {
    text = readWholeFile(path, contest_run::RunFile::kMaxBytes);
  } catch (const UnreadableFile& unreadable) {
    // Raised again as the error type of the checks below, with the path put in front of the
    // reason.
    throw contest_run::RunFileError(path.string() + ": " + unreadable.reason());
  }
  contest_run::RunFile file = contest_run::RunFile::decode(text);
  const std::string ours = platform::packageInfo().version;
  // The texts must be equal, so a file from a newer version is refused just like one from an
  // older.
  if (file.programVersion != ours) {
    throw contest_run::RunFileError("made by version " + file.programVersion + "; this is version " + ours +
                                    ", whose engine may play the same run otherwise");
  }
  if (!file.settled) {
    throw contest_run::RunFileError(
        "made before run files kept when each of the run's waits ended, without which it cannot be replayed exactly");
  }
  const auto& known = contest_type::ContestRegistry::all();
  const auto same =
      std::ranges::find_if(known, [&](const auto* definition) { return definition->id() == file.choices.contestId; });
  if (same != known.end()) {
    // The whole text of the contest is compared: under the same id, rules that differ by one
    // character would make another run.
    if ((*same)->rules().fileText != file.contestFile)
      throw contest_run::RunFileError("its contest " + file.choices.contestId + " is not this program's " +
                                      file.choices.contestId);
    return file;
  }
  // An operator's own contest, carried in the file.
  auto read = contest_type::readContestFile(file.contestFile);
  auto* rules = std::get_if<contest_type::ContestDefinition::Rules>(&read);
  // The pointer is null when reading gave something other than rules. The id in the rules must
  // also be the one the run's choices name.
  if (rules == nullptr || rules->id != file.choices.contestId)
    throw contest_run::RunFileError("its contest " + file.choices.contestId + " cannot be read");
  contest_type::UserContests carried;
  carried.definitions.push_back(std::make_unique<const contest_type::ContestDefinition>(std::move(*rules)));
  // A result that is not empty means the registry did not take the contest.
  if (!contest_type::ContestRegistry::add(std::move(carried)).empty())
    throw contest_run::RunFileError("its contest " + file.choices.contestId + " cannot be added");
  return file;
}

void useRunFile(SimOptions& options, const contest_run::RunFile& file) {
  options.choices = file.choices;
  options.minutes = file.minutes;
  options.station = file.stationCallsign;
  options.questionSeed = file.questionSeed;
  options.audioSeed = file.audioSeed;
  // An --exchange from the command line belongs to another station, so the replay goes by what the
  // file's callsign gives.
  options.exchange.reset();
}

// Leaves station and exchange as they were, unlike useRunFile: the run is the same for everyone,
// the callsign is each operator's own.
void useChallenge(SimOptions& options, const contest_run::WeeklyChallenge& challenge) {
  options.choices = challenge.choices;
  options.minutes = challenge.minutes;
  options.questionSeed = challenge.questionSeed;
  options.audioSeed = challenge.audioSeed;
}

}  // namespace voxtrel::sim
