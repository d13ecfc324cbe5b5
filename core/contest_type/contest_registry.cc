// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/contest_registry.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <variant>

#include "common/read_file.h"
#include "contest_type/contest_file.h"
#include "contest_type/shipped_contest_data.h"

namespace voxtrel::contest_type {
namespace {

// Keeps the program's one list of contests and adds the operator's own to it. registry() reads the
// shipped files on first use into a static that lasts until the program ends. readUserContests
// reads a folder into a separate UserContests, comparing with the list but not changing it, and
// add then moves the accepted definitions to the end. Definitions live on the heap behind
// unique_ptr, so pointers and references to them stay valid while the vectors grow.
constexpr std::string_view kFallbackId = "CQ-WPX";

// `owned` keeps the definitions alive and `all` lists the same objects in the same order as plain
// pointers; anything put into one belongs in the other.
struct Registry {
  std::vector<std::unique_ptr<const ContestDefinition>> owned;
  std::vector<const ContestDefinition*> all;
};

// The language runs the initialiser once, even with several threads. If it throws, the static
// stays unset and the next call tries again.
Registry& registry() {
  static Registry contests = [] {
    Registry shipped;
    for (const auto& file : shippedContestFiles()) {
      auto read = readContestFile(file.text);
      // The shipped files are checked by the tests; one that fails is a broken build, not a user's slip.
      if (const auto* problem = std::get_if<ContestFileProblem>(&read)) {
        throw std::logic_error("shipped contest " + std::string(file.name) + " is broken: " + problem->field + ": " +
                               problem->expected);
      }
      shipped.owned.push_back(std::make_unique<const ContestDefinition>(std::get<ContestDefinition::Rules>(read)));
      shipped.all.push_back(shipped.owned.back().get());
    }
    return shipped;
  }();
  return contests;
}

bool hasId(const std::vector<const ContestDefinition*>& definitions, std::string_view id) {
  return std::any_of(definitions.begin(), definitions.end(),
                     [id](const ContestDefinition* definition) { return definition->id() == id; });
}

bool hasName(const std::vector<const ContestDefinition*>& definitions, std::string_view name) {
  return std::any_of(definitions.begin(), definitions.end(),
                     [name](const ContestDefinition* definition) { return definition->name() == name; });
}

std::string lowerAscii(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold for bytes outside ASCII,
  // hence the cast to unsigned char.
  for (char& character : text) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  return text;
}

}  // namespace

std::string RefusedContestFile::message() const {
  // With field "id" this reads "my.json: id: expected …"; with an empty field that part drops out
  // and it reads "my.json: expected …".
  return file + ": " + (field.empty() ? std::string() : field + ": ") + "expected " + expected;
}

UserContests readUserContests(const std::filesystem::path& folder) {
  UserContests contests;
  std::error_code error;
  const auto folderName = folder.filename().string() + "/";
  // The error_code form reports a missing folder as a type instead of throwing. It follows links,
  // so a link to a folder counts as one.
  const auto kind = std::filesystem::status(folder, error).type();
  if (kind == std::filesystem::file_type::not_found) return contests;
  // A status that could not be determined is neither type and is refused here as well.
  if (kind != std::filesystem::file_type::directory) {
    contests.refused.push_back({folderName, "", "a folder of contest files"});
    return contests;
  }
  // Directory order is unspecified. The sorted set makes it repeatable which of two files with the
  // same id is accepted: the first by name.
  std::set<std::filesystem::path> files;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    contests.refused.push_back({folderName, "", "a folder this user can read"});
    return contests;
  }
  for (const auto& entry : entries) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".json") {
      files.insert(entry.path());
    } else if (lowerAscii(extension) == ".json") {
      // Meant as a contest file, surely: say why it is not read rather than pass over it.
      contests.refused.push_back({entry.path().filename().string(), "", "a name ending in \".json\" (lower case)"});
    }
  }
  // A copy, so that files accepted below can be added for the comparisons without touching the
  // registry.
  std::vector<const ContestDefinition*> known = ContestRegistry::all();
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    std::string text;
    try {
      text = readWholeFile(path, kMaxContestFileBytes);
    } catch (const UnreadableFile& unreadable) {
      const bool tooLarge = unreadable.reason().starts_with("larger than");
      contests.refused.push_back({name, "",
                                  tooLarge ? "a file of at most " + sizeText(kMaxContestFileBytes)
                                           : "a readable regular file (" + unreadable.reason() + ")"});
      continue;
    }
    auto read = readContestFile(text);
    if (const auto* problem = std::get_if<ContestFileProblem>(&read)) {
      contests.refused.push_back({name, problem->field, problem->expected});
      continue;
    }
    auto& rules = std::get<ContestDefinition::Rules>(read);
    // Ids and names are compared exactly, so names that differ only in case are both accepted.
    if (hasId(known, rules.id)) {
      contests.refused.push_back({name, "id", "an id no other contest has (" + rules.id + " is taken)"});
      continue;
    }
    if (hasName(known, rules.name)) {
      contests.refused.push_back({name, "name", "a name no other contest has (" + rules.name + " is taken)"});
      continue;
    }
    contests.definitions.push_back(std::make_unique<const ContestDefinition>(std::move(rules)));
    // Makes this file's id and name count as taken for the files that follow.
    known.push_back(contests.definitions.back().get());
  }
  return contests;
}

const std::vector<const ContestDefinition*>& ContestRegistry::all() { return registry().all; }

// Looks for the id, then for the fallback id, then takes the first contest, so an unknown id is
// not reported to the caller.
const ContestDefinition& ContestRegistry::byId(std::string_view id) {
  for (const auto* definition : all()) {
    if (definition->id() == id) return *definition;
  }
  for (const auto* definition : all()) {
    if (definition->id() == kFallbackId) return *definition;
  }
  // Needs a list with at least one contest, as front() of an empty vector is undefined.
  return *all().front();
}

std::vector<RefusedContestFile> ContestRegistry::addUserContests(const std::filesystem::path& folder) {
  return add(readUserContests(folder));
}

// Compares no ids itself; readUserContests has done so against the list as it stood then. Growing
// `all` can move its storage, which would invalidate iterators of anyone walking it at the time.
std::vector<RefusedContestFile> ContestRegistry::add(UserContests contests) {
  auto& contestsNow = registry();
  for (auto& definition : contests.definitions) {
    // The plain pointer has to be taken before the move, which leaves `definition` null.
    contestsNow.all.push_back(definition.get());
    contestsNow.owned.push_back(std::move(definition));
  }
  // `refused` is a member of the parameter, so a return without the move would copy it.
  return std::move(contests.refused);
}

}  // namespace voxtrel::contest_type
