// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "contest_run/verify/challenge_results.h"

namespace voxtrel::contest_run {

// The kept results could not be read back; says why.
class ResultsStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One imported file as the results keep it.
struct ResultEntry {
  // What was read of it; `run.file` is where it was imported from.
  ImportedRun run;
  // SHA-256 of its bytes as they were read (empty when it could not be read): the same run file imported
  // again is the one already kept.
  std::string digest;
  // Whether a copy of those bytes is kept (a run file); the copy is what is verified.
  bool copied = false;
  // Its verification was stopped before it ran; importing it again verifies it then.
  bool cancelled = false;
};

// The results' folder in the data folder: a copy of each run file imported, made from the one read of it,
// and an index of every file imported with its verdict, kept until the user removes them. Not thread-safe:
// every call is made on one thread (the results' own worker), in order.
class ResultsStore {
 public:
  explicit ResultsStore(std::filesystem::path folder) : _folder(std::move(folder)) {}

  // The entries kept, in the order they were imported (none before the first import). Copies that no
  // entry names (an import cut off) are removed. Raises `ResultsStoreError` for an index it cannot read,
  // which is then put aside as `index.json.unreadable`.
  [[nodiscard]] std::vector<ResultEntry> load();
  // Replaces the index with these entries, whole or not at all.
  void save(const std::vector<ResultEntry>& entries) const;
  // Reads `file` once and says what it is; a run file's very bytes are kept as the copy of a new entry.
  [[nodiscard]] ResultEntry keep(const std::filesystem::path& file);
  // Removes the copy of an entry that is gone.
  void forget(std::uint64_t id) const;
  // Where the copy of entry `id` is kept.
  [[nodiscard]] std::filesystem::path copyOf(std::uint64_t id) const;

 private:
  [[nodiscard]] std::filesystem::path _index() const { return _folder / "index.json"; }
  [[nodiscard]] std::vector<ResultEntry> _read() const;

  std::filesystem::path _folder;
  std::uint64_t _nextId = 1;
};

}  // namespace voxtrel::contest_run
