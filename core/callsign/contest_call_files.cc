// SPDX-License-Identifier: GPL-3.0-or-later
#include "callsign/contest_call_files.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "common/normalize_callsign.h"
#include "common/read_file.h"
#include "platform/atomic_file.h"

namespace voxtrel::callsign {
namespace {

// Reads the check list and the call histories from the configuration folder, and installs a file
// the user chose into it. Starting up and installing share the same steps: readWhole limits the
// size, then masterScpOf or callHistoryOf parses the text and refuses one without usable calls. A
// refusal travels as CallFileRefused; readContestCallFiles gathers these into a list and goes on,
// while installCallFile lets them reach its caller. What is accepted lands in a ContestCallFiles,
// held through shared pointers to const objects.
std::string readWhole(const std::filesystem::path& path, std::size_t maxBytes) {
  try {
    return readWholeFile(path, maxBytes);
  } catch (const UnreadableFile& unreadable) {
    // The reason's opening words alone tell the two cases apart, so this text must stay in step
    // with the wording readWholeFile's error carries.
    const bool tooLarge = unreadable.reason().starts_with("larger than");
    throw CallFileRefused({path.filename().string(), tooLarge
                                                         ? "a file of at most " + sizeText(maxBytes)
                                                         : "a readable regular file (" + unreadable.reason() + ")"});
  }
}

// A file of millions of short lines may hold more than the memory gives: it is refused, never the start.
template <class Parse>
auto parsedWithin(const std::filesystem::path& path, Parse parse) {
  try {
    return parse();
  } catch (const std::bad_alloc&) {
    throw CallFileRefused({path.filename().string(), "a file this computer has the memory to read"});
  }
}

MasterScp masterScpOf(const std::filesystem::path& path, const std::string& text, const IsCaller& isCaller) {
  MasterScp scp = parsedWithin(path, [&] { return parseMasterScp(text); });
  if (scp.calls.empty()) throw CallFileRefused({path.filename().string(), "a MASTER.SCP with at least one call"});
  // Its calls are the run's callers: a list of which none could call would leave the run silent.
  if (isCaller && std::ranges::none_of(scp.calls, isCaller))
    throw CallFileRefused({path.filename().string(), "a MASTER.SCP with at least one call of a known country"});
  return scp;
}

CallHistory callHistoryOf(const std::filesystem::path& path, const std::string& text) {
  CallHistory history = parsedWithin(path, [&] { return parseCallHistory(text); });
  // This test must come before the one for emptiness. The parser ignores a line naming too many
  // columns, so such a file can end up without calls, and the user would be told of a missing line
  // instead of the real reason.
  if (history.mostColumns() > kMaxCallHistoryColumns) {
    throw CallFileRefused({path.filename().string(),
                           "a call history of at most " + std::to_string(kMaxCallHistoryColumns) +
                               " columns (an \"!!Order!!\" line names " + std::to_string(history.mostColumns()) + ")"});
  }
  if (history.size() == 0) {
    throw CallFileRefused(
        {path.filename().string(), "a call history with an \"!!Order!!\" line naming a Call column, and calls"});
  }
  return history;
}

// The folder's regular files, in name order; a folder that is missing gives none, one that cannot be read
// is refused.
std::set<std::filesystem::path> filesIn(const std::filesystem::path& folder, std::vector<RefusedCallFile>& refused) {
  // The set puts the paths in order, as directory_iterator promises none; refusals are thus listed
  // alike on each run.
  std::set<std::filesystem::path> files;
  std::error_code error;
  const auto kind = std::filesystem::status(folder, error).type();
  if (kind == std::filesystem::file_type::not_found) return files;
  const std::string name = folder.filename().string() + "/";
  if (kind != std::filesystem::file_type::directory) {
    refused.push_back({name, "a folder"});
    return files;
  }
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    refused.push_back({name, "a folder this user can read"});
    return files;
  }
  // Entries go in whatever their kind; readContestCallFiles sorts them out by extension and
  // contest.
  for (const auto& entry : entries) files.insert(entry.path());
  return files;
}

}  // namespace

// The index is built from its own copy of the calls before either member is assigned. If building
// it fails, the old list and the old index both stay and still belong together.
void ContestCallFiles::useMasterScp(MasterScp scp) {
  auto calls = std::make_shared<const MasterScp>(std::move(scp));
  masterIndex = std::make_shared<const CheckPartial>(calls->calls);
  masterScp = std::move(calls);
}

// A history already held for the contest is replaced, not merged; whoever still holds the old
// pointer keeps the old history alive.
void ContestCallFiles::useCallHistory(std::string_view contestId, CallHistory history) {
  callHistories[normalizeCallsign(contestId)] = std::make_shared<const CallHistory>(std::move(history));
}

std::shared_ptr<const CallHistory> ContestCallFiles::callHistoryOf(std::string_view contestId) const {
  const auto found = callHistories.find(normalizeCallsign(contestId));
  return found == callHistories.end() ? nullptr : found->second;
}

MasterScp readMasterScpFile(const std::filesystem::path& path, const IsCaller& isCaller) {
  return masterScpOf(path, readWhole(path, kMaxMasterScpBytes), isCaller);
}

CallHistory readCallHistoryFile(const std::filesystem::path& path) {
  return callHistoryOf(path, readWhole(path, kMaxCallHistoryBytes));
}

ReadContestCallFiles readContestCallFiles(const std::filesystem::path& configFolder, std::string_view contestId,
                                          const IsCaller& isCaller) {
  ReadContestCallFiles read;
  const auto scpFolder = configFolder / ContestCallFiles::kScpFolder;
  const auto scp = scpFolder / ContestCallFiles::kMasterScpName;
  std::error_code error;
  // symlink_status does not follow links, so a link to nowhere is reported as refused instead of
  // passing for a file that is not there. Only a name that is truly absent is skipped silently.
  if (std::filesystem::symlink_status(scp, error).type() != std::filesystem::file_type::not_found) {
    try {
      // Refusals are caught file by file, so a bad check list does not keep the call history from
      // being read.
      read.files.useMasterScp(readMasterScpFile(scp, isCaller));
    } catch (const CallFileRefused& refused) {
      read.refused.push_back(
          {std::string(ContestCallFiles::kScpFolder) + "/" + refused.refused().file, refused.refused().reason});
    }
  }
  const auto historyFolder = configFolder / ContestCallFiles::kCallHistoryFolder;
  const std::string ownContest = normalizeCallsign(contestId);
  for (const auto& path : filesIn(historyFolder, read.refused)) {
    const std::string where = std::string(ContestCallFiles::kCallHistoryFolder) + "/" + path.filename().string();
    // The comparison is exact: "notes.md", a subfolder without the ending and a name in ".TXT" are
    // all refused.
    if (path.extension() != ".txt") {
      read.refused.push_back({where, "a name <CONTEST-ID>.txt"});
      continue;
    }
    // Only the run's own contest's history is read; the others are read when their contest is chosen.
    if (normalizeCallsign(path.stem().string()) != ownContest) {
      // A history of another contest is not opened, but something that could not be read later,
      // such as a folder named like one, is reported now.
      if (!std::filesystem::is_regular_file(path, error))
        read.refused.push_back({where, "a readable regular file (not a regular file)"});
      continue;
    }
    try {
      read.files.useCallHistory(path.stem().string(), readCallHistoryFile(path));
    } catch (const CallFileRefused& refused) {
      read.refused.push_back({where, refused.refused().reason});
    }
  }
  return read;
}

ContestCallFiles installCallFile(const std::filesystem::path& chosen, const std::filesystem::path& configFolder,
                                 std::string_view contestId, ContestCallFiles files, const IsCaller& isCaller) {
  // An empty id selects the check list, and it also passes the character test below, which has
  // nothing to object to.
  const bool checkList = contestId.empty();
  // The id names a file of the folder, never a way out of it.
  const bool plainId = std::ranges::all_of(
      contestId, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; });
  if (!plainId) throw CallFileRefused({std::string(contestId), "a contest id of letters, digits, '-' and '_'"});
  // The text is kept because it is what gets written: the installed file holds the chosen one's
  // contents, not a rewriting of what was parsed.
  const std::string text = readWhole(chosen, checkList ? kMaxMasterScpBytes : kMaxCallHistoryBytes);
  std::optional<MasterScp> scp;
  std::optional<CallHistory> history;
  if (checkList) {
    scp = masterScpOf(chosen, text, isCaller);
  } else {
    history = callHistoryOf(chosen, text);
  }
  const auto target =
      checkList ? configFolder / ContestCallFiles::kScpFolder / ContestCallFiles::kMasterScpName
                : configFolder / ContestCallFiles::kCallHistoryFolder / (normalizeCallsign(contestId) + ".txt");
  // Writing comes after parsing, so a refused file never replaces the one installed, and before
  // the update below, so a failed write throws without new calls being handed back. `files` is the
  // function's own copy, and the caller's set changes only if it takes the returned one.
  platform::writeFileAtomically(target, text);
  if (scp) files.useMasterScp(std::move(*scp));
  if (history) files.useCallHistory(contestId, std::move(*history));
  return files;
}

}  // namespace voxtrel::callsign
