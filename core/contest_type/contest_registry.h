// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contest_type/contest_definition.h"

namespace voxtrel::contest_type {

// An operator's contest file that cannot be used, and why.
struct RefusedContestFile {
  std::string file;
  // The member at fault, empty for the whole file.
  std::string field;
  std::string expected;

  // "my.json: exchange[0].fields[1]: expected a field kind: report, serial, …"
  [[nodiscard]] std::string message() const;
};

// The operator's own contests, read from a folder.
struct UserContests {
  std::vector<std::unique_ptr<const ContestDefinition>> definitions;
  std::vector<RefusedContestFile> refused;
};

// Every "*.json" of `folder` in file-name order: each file is a contest or refused with its reason (an id
// that a shipped contest or an earlier file has is refused too). A missing folder holds none.
[[nodiscard]] UserContests readUserContests(const std::filesystem::path& folder);

// The contests a run may be of: the shipped ones in the order of their files, then the operator's own.
class ContestRegistry {
 public:
  [[nodiscard]] static const std::vector<const ContestDefinition*>& all();
  // The definition with exactly this id; CQ WPX for anything else.
  [[nodiscard]] static const ContestDefinition& byId(std::string_view id);
  // Reads the operator's own contests from `folder` and puts them after the shipped ones; gives the files
  // refused. Called once at start, before anything reads the list.
  static std::vector<RefusedContestFile> addUserContests(const std::filesystem::path& folder);
  // Puts contests already read after the shipped ones (on the thread that reads the registry); gives the
  // files that were refused.
  static std::vector<RefusedContestFile> add(UserContests contests);
};

}  // namespace voxtrel::contest_type
