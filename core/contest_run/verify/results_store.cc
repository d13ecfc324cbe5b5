// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/results_store.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "common/bounded_json.h"
#include "common/move_aside.h"
#include "common/read_file.h"
#include "contest_run/verify/run_file.h"
#include "platform/atomic_file.h"

namespace voxtrel::contest_run {
namespace {

// Keeps imported files on disk as one JSON index plus a copy of each run's bytes, named by entry
// id. keep() reads a file, judges it and writes the copy; save() rewrites the index from the
// caller's full list, so a new entry lasts only once that has followed. load() must come before
// keep(), because it sets the next free id and clears out copies the index does not name. toJson()
// and entryOf() mirror each other and have to change together.
constexpr const char* kFormat = "voxtrel-results";
// Far more than a folder of a club's season; each entry is a few hundred bytes.
constexpr std::size_t kMaxIndexBytes = 64 * 1024 * 1024;

// GLib allocates the hexadecimal text, so it is released with g_free once copied into the string.
std::string digestOf(std::string_view bytes) {
  const std::unique_ptr<gchar, decltype(&g_free)> digest(
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size()),
      &g_free);
  return digest.get();
}

nlohmann::json toJson(const ResultEntry& entry) {
  const ImportedRun& run = entry.run;
  nlohmann::json json{{"id", run.id},           {"file", run.file.string()},        {"call", run.call},
                      {"week", run.week},       {"claimedScore", run.claimedScore}, {"digest", entry.digest},
                      {"copied", entry.copied}, {"cancelled", entry.cancelled}};
  // What the ranking marks a run by: the key that signed it, its inputs, and a pace no person has.
  if (!run.key.empty()) json["key"] = run.key;
  if (!run.inputs.empty()) json["inputs"] = run.inputs;
  if (!run.pace.empty()) json["pace"] = run.pace;
  // Left out when there is no verdict: a missing member is how the next load knows the run still
  // has to be verified.
  if (run.verification) {
    nlohmann::json verdict{{"verified", run.verification->verified}, {"reason", run.verification->reason}};
    if (run.verification->checkedScore) verdict["checkedScore"] = *run.verification->checkedScore;
    json["verification"] = std::move(verdict);
  }
  return json;
}

// Members read with at() are required and throw when missing; those toJson() may leave out are
// read with value() or find() and fall back to empty.
ResultEntry entryOf(const nlohmann::json& json) {
  ResultEntry entry;
  ImportedRun& run = entry.run;
  run.id = json.at("id").get<std::uint64_t>();
  run.file = json.at("file").get<std::string>();
  run.call = json.at("call").get<std::string>();
  run.week = json.at("week").get<std::string>();
  run.claimedScore = json.at("claimedScore").get<std::int64_t>();
  entry.digest = json.at("digest").get<std::string>();
  entry.copied = json.at("copied").get<bool>();
  entry.cancelled = json.at("cancelled").get<bool>();
  run.key = json.value("key", "");
  run.inputs = json.value("inputs", "");
  run.pace = json.value("pace", "");
  if (const auto verdict = json.find("verification"); verdict != json.end()) {
    run.verification = RunVerification{.verified = verdict->at("verified").get<bool>(),
                                       .reason = verdict->at("reason").get<std::string>()};
    if (const auto checked = verdict->find("checkedScore"); checked != verdict->end())
      run.verification->checkedScore = checked->get<std::int64_t>();
  }
  return entry;
}

}  // namespace

std::vector<ResultEntry> ResultsStore::load() {
  std::vector<ResultEntry> entries;
  std::error_code missing;
  if (std::filesystem::exists(_index(), missing)) {
    try {
      entries = _read();
    } catch (const ResultsStoreError&) {
      // Kept for whoever wants to look into it, and out of the way of the index written next.
      (void)moveAside(_index(), ".unreadable");
      throw;
    }
  }
  // Reached only when the index was read or there is none. An unreadable one has thrown by now, so
  // its copies are not swept away for want of names.
  std::set<std::filesystem::path> named;
  for (const auto& entry : entries) {
    // Ends one past the highest id, so ids 3 and 7 make the next one 8 and no kept copy is
    // overwritten.
    _nextId = std::max(_nextId, entry.run.id + 1);
    if (entry.copied) named.insert(copyOf(entry.run.id));
  }
  std::error_code ignored;
  // With an error code, a folder that does not exist yet gives an empty listing instead of an
  // exception.
  for (const auto& copy : std::filesystem::directory_iterator(_folder / "runs", ignored)) {
    if (!named.contains(copy.path())) std::filesystem::remove(copy.path(), ignored);
  }
  return entries;
}

std::vector<ResultEntry> ResultsStore::_read() const {
  std::string text;
  try {
    text = readWholeFile(_index(), kMaxIndexBytes);
  } catch (const UnreadableFile& unreadable) {
    throw ResultsStoreError(unreadable.what());
  }
  const nlohmann::json index = parseBoundedJson(text);
  if (!index.is_object() || index.value("format", "") != kFormat || !index.contains("entries") ||
      !index["entries"].is_array())
    throw ResultsStoreError(_index().string() + " is not an index of results");
  std::vector<ResultEntry> entries;
  try {
    for (const auto& json : index["entries"]) entries.push_back(entryOf(json));
  } catch (const nlohmann::json::exception& error) {
    // Turned into the store's own error, which is the one load() catches to put the index aside.
    // One bad entry refuses the whole index.
    throw ResultsStoreError(_index().string() + " holds an entry that cannot be read: " + error.what());
  }
  return entries;
}

void ResultsStore::save(const std::vector<ResultEntry>& entries) const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& entry : entries) list.push_back(toJson(entry));
  const nlohmann::json index{{"format", kFormat}, {"entries", std::move(list)}};
  platform::writeFileAtomically(_index(), index.dump());
}

// The digest, the judgement and the copy come from the same bytes, so a file that changes on disk
// meanwhile cannot make them disagree.
ResultEntry ResultsStore::keep(const std::filesystem::path& file) {
  ResultEntry entry;
  std::string bytes;
  try {
    bytes = readWholeFile(file, RunFile::kMaxBytes);
    entry.digest = digestOf(bytes);
    entry.run = ImportedRun::of(file, bytes);
  } catch (const UnreadableFile& unreadable) {
    entry.run = ImportedRun::refused(file, unreadable.reason());
  } catch (const std::exception& error) {
    // Whatever a stranger's file holds, it is one refused file, never an import that stops.
    entry.run = ImportedRun::refused(file, error.what());
  }
  // Refused files take an id too, since they are entries like the others.
  entry.run.id = _nextId++;
  // A file that already has its verdict from reading needs no copy. Should the copy fail to be
  // written, the exception goes on to the caller instead of making a refused entry.
  if (!entry.run.verification) {
    platform::writeFileAtomically(copyOf(entry.run.id), bytes);
    entry.copied = true;
  }
  return entry;
}

// A copy that is already gone is no error.
void ResultsStore::forget(std::uint64_t id) const {
  std::error_code ignored;
  std::filesystem::remove(copyOf(id), ignored);
}

// Named by id and not by the original name, so two imported files of the same name do not collide.
std::filesystem::path ResultsStore::copyOf(std::uint64_t id) const {
  return _folder / "runs" / (std::to_string(id) + RunFile::kExtension);
}

}  // namespace voxtrel::contest_run
