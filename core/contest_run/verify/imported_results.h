// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "async/broadcast.h"
#include "async/life_token.h"
#include "async/task.h"
#include "async/worker_pool.h"
#include "contest_run/verify/results_store.h"
#include "contest_run/verify/run_verification.h"

namespace voxtrel::contest_run {

// How far the work on imported files has come: files read of those chosen, runs verified of those queued.
// Both count from the start of the work going on and are zero when nothing is going on.
struct ResultsProgress {
  std::size_t read = 0;
  std::size_t toRead = 0;
  std::size_t verified = 0;
  std::size_t toVerify = 0;

  [[nodiscard]] bool reading() const { return read < toRead; }
  [[nodiscard]] bool verifying() const { return verified < toVerify; }
  [[nodiscard]] bool busy() const { return reading() || verifying(); }
};

// The run files imported into "Results", for the program's lifetime: any number of files, read off the
// loop a batch at a time and each kept as a copy of the bytes read, verified one after another from that
// copy, and kept with the verdicts in the data folder until the user removes them. Its work goes on while
// no screen shows it. Loop thread only.
class ImportedResults {
 public:
  using Verify = std::function<async::Task<RunVerification>(std::filesystem::path)>;

  // `folder`: where the results are kept; `verify`: verifies one run file; `stopVerifying`: ends the
  // verification under way, as Cancel does.
  ImportedResults(std::filesystem::path folder, Verify verify, std::function<void()> stopVerifying = {});
  ImportedResults(const ImportedResults&) = delete;
  ImportedResults& operator=(const ImportedResults&) = delete;
  // Finishes writing what was kept.
  ~ImportedResults();

  // Reads what was kept, the first time it is asked (off the loop); runs kept without a verdict are then
  // verified. `changes` says when the entries are there.
  void open();
  [[nodiscard]] bool loaded() const { return _loaded; }
  // By id: in the order they were imported.
  [[nodiscard]] const std::map<std::uint64_t, ResultEntry>& entries() const { return _entries; }
  [[nodiscard]] const ResultsProgress& progress() const { return _progress; }

  void importFiles(std::vector<std::filesystem::path> files);
  // The folder's run files (listed off the loop); `notices` says so when it has none.
  void importFolder(std::filesystem::path folder);
  // Stops the work: files not read yet are not imported, runs not verified yet are marked so (importing
  // them again verifies them). A verification under way still gives its verdict.
  void cancel();
  void remove(const std::vector<std::uint64_t>& ids);

  // The ids of entries that came, changed or went (gone from `entries`), a batch at a time.
  [[nodiscard]] async::Broadcast<std::vector<std::uint64_t>>& changes() { return _changes; }
  [[nodiscard]] async::Broadcast<ResultsProgress>& progressChanges() { return _progressChanges; }
  // What the user should read of an import that found nothing or kept results that could not be read.
  [[nodiscard]] async::Broadcast<std::string>& notices() { return _notices; }

  // The verdict of a run whose verification was cancelled.
  static constexpr const char* kCancelled = "not verified: the import was cancelled";

 private:
  [[nodiscard]] async::Task<void> _load();
  [[nodiscard]] async::Task<void> _listFolder(std::filesystem::path folder);
  void _queue(std::vector<std::filesystem::path> files);
  [[nodiscard]] async::Task<void> _readWaiting();
  void _take(std::vector<ResultEntry> read, std::vector<std::uint64_t>& changed);
  [[nodiscard]] async::Task<void> _verifyWaiting();
  void _save();
  [[nodiscard]] async::Task<void> _saveWhileChanged();
  void _publishProgress();
  void _settleProgress();
  // The same file imported twice is one entry: a run by its bytes, anything else by its path and bytes.
  [[nodiscard]] static std::string _sameFileKey(const ResultEntry& entry);

  std::shared_ptr<ResultsStore> _store;
  Verify _verify;
  std::function<void()> _stopVerifying;
  // The store's own thread: every read, copy and index write in the order asked.
  std::unique_ptr<async::WorkerPool> _storeThread = std::make_unique<async::WorkerPool>(1);
  std::map<std::uint64_t, ResultEntry> _entries;
  std::unordered_map<std::string, std::uint64_t> _byKey;
  std::deque<std::filesystem::path> _toRead;
  std::deque<std::uint64_t> _toVerify;
  ResultsProgress _progress;
  bool _opened = false;
  bool _loaded = false;
  bool _reading = false;
  bool _verifying = false;
  bool _saving = false;
  bool _unsaved = false;
  // Moves on at every cancel: work begun before it no longer counts in the progress.
  std::uint64_t _work = 0;
  async::Broadcast<std::vector<std::uint64_t>> _changes;
  async::Broadcast<ResultsProgress> _progressChanges;
  async::Broadcast<std::string> _notices;
  async::LifeToken _life;
};

}  // namespace voxtrel::contest_run
