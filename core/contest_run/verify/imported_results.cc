// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/imported_results.h"

#include <algorithm>
#include <chrono>

#include "contest_run/verify/run_file.h"
#include "logging/log.h"

namespace voxtrel::contest_run {
namespace {

// A batch is what the loop takes in at once: small enough that adding it to the screen costs a few
// milliseconds, large enough that a folder of many small files does not take a turn per file.
constexpr std::size_t kBatchFiles = 64;
// Tested between files, not during one: a single slow file can overrun it, and what is left of the
// batch goes back to the queue.
constexpr auto kBatchTime = std::chrono::milliseconds(100);

// Carries a batch from the store's thread back to the loop: `entries` go to _take(), `left`
// returns to the front of `_toRead`, so the files keep the order they were chosen in.
struct ReadBatch {
  std::vector<ResultEntry> entries;
  // Those of the batch not read yet when its time was up.
  std::vector<std::filesystem::path> left;
};

}  // namespace

// Touches no file: reading waits for open(). The store is held by a shared pointer because each
// job on its thread keeps a reference of its own.
ImportedResults::ImportedResults(std::filesystem::path folder, Verify verify, std::function<void()> stopVerifying)
    : _store(std::make_shared<ResultsStore>(std::move(folder))),
      _verify(std::move(verify)),
      _stopVerifying(std::move(stopVerifying)) {}

// The life ends first, so a coroutine that resumes later returns before it touches a member.
// `_unsaved` is set only for changes no write has picked up yet; a write already handed to the
// store's thread has its own copy of the entries and needs no second one.
ImportedResults::~ImportedResults() {
  _life.end();
  if (_unsaved) {
    std::vector<ResultEntry> entries;
    for (const auto& [id, entry] : _entries) entries.push_back(entry);
    _storeThread->submit([store = _store, entries = std::move(entries)] {
      try {
        store->save(entries);
      } catch (const std::exception&) {
        // Nothing is left to tell: the program is ending, and the index before this one is whole.
      }
    });
  }
  // Joins the store's thread once what it was asked to write is written.
  _storeThread.reset();
}

// Importing calls this first, so the load is asked of the single store thread ahead of any keep().
// The order matters: load() sets the next free id and deletes copies the index does not name,
// which would include one made just before it.
void ImportedResults::open() {
  if (_opened) return;
  _opened = true;
  _load().detach();
}

// Fills the entries from the kept index. A failed read leaves `kept` empty and the session goes on
// with no earlier results.
async::Task<void> ImportedResults::_load() {
  const async::LifeToken::Watch life = _life.watch();
  auto load = [store = _store] { return store->load(); };
  std::vector<ResultEntry> kept;
  std::string problem;
  try {
    // An error is only noted here, because the object may have gone during the wait and its
    // members may be used only after the life check.
    kept = co_await async::onWorker(*_storeThread, std::move(load));
  } catch (const std::exception& error) {
    problem = error.what();
  }
  if (life.ended()) co_return;
  if (!problem.empty()) {
    logging::log().warn("kept results not read", "results", {.error = problem});
    _notices.add("The results kept before could not be read (" + problem + "); they were put aside.");
  }
  std::vector<std::uint64_t> changed;
  for (auto& entry : kept) {
    const std::uint64_t id = entry.run.id;
    // A run whose verification the last session did not see through is verified now.
    if (entry.copied && !entry.run.verification) {
      _toVerify.push_back(id);
      ++_progress.toVerify;
    }
    // The key is taken before the entry is moved from on the next line.
    _byKey[_sameFileKey(entry)] = id;
    _entries.emplace(id, std::move(entry));
    changed.push_back(id);
  }
  _loaded = true;
  _changes.add(std::move(changed));
  _publishProgress();
  // Starts a verifying loop only when none runs: the one under way picks up new ids from the
  // queue, and a second would verify two runs at once.
  if (!_toVerify.empty() && !_verifying) _verifyWaiting().detach();
}

void ImportedResults::importFiles(std::vector<std::filesystem::path> files) {
  open();
  _queue(std::move(files));
}

void ImportedResults::importFolder(std::filesystem::path folder) {
  open();
  _listFolder(std::move(folder)).detach();
}

// Lists on a worker other than the store's thread, so a slow folder does not hold up the reads and
// index writes waiting there. The lambda copies `folder` because the notice below still needs it.
async::Task<void> ImportedResults::_listFolder(std::filesystem::path folder) {
  const async::LifeToken::Watch life = _life.watch();
  // A folder may hold many thousands of entries, on a disk that is slow to answer.
  auto list = [folder] { return runFilesIn(folder); };
  std::vector<std::filesystem::path> files = co_await async::onWorker(std::move(list));
  if (life.ended()) co_return;
  if (files.empty()) {
    _notices.add("No run file (" + std::string(RunFile::kExtension) + ") in " + folder.string() + ".");
    co_return;
  }
  _queue(std::move(files));
}

// Adds to the work going on instead of starting a new count: with 10 of 40 files read, 20 more
// make it 10 of 60.
void ImportedResults::_queue(std::vector<std::filesystem::path> files) {
  _progress.toRead += files.size();
  std::ranges::move(files, std::back_inserter(_toRead));
  _publishProgress();
  if (!_reading) _readWaiting().detach();
}

async::Task<void> ImportedResults::_readWaiting() {
  const async::LifeToken::Watch life = _life.watch();
  _reading = true;
  while (!_toRead.empty()) {
    std::vector<std::filesystem::path> batch;
    while (!_toRead.empty() && batch.size() < kBatchFiles) {
      batch.push_back(std::move(_toRead.front()));
      _toRead.pop_front();
    }
    // Remembered across the wait: cancel() raises `_work`, so a different number afterwards means
    // this batch belongs to a cancelled import.
    const std::uint64_t work = _work;
    auto read = [store = _store, batch = std::move(batch)] {
      ReadBatch done;
      const auto until = std::chrono::steady_clock::now() + kBatchTime;
      for (const auto& file : batch) {
        // The first file is read whatever the time, so every batch gets somewhere. With files of
        // 30 ms each, the checks at 30, 60 and 90 ms pass and the one at 120 ms does not: 4 files
        // are read and 60 of 64 are left.
        if (!done.entries.empty() && std::chrono::steady_clock::now() >= until) {
          done.left.push_back(file);
          continue;
        }
        done.entries.push_back(store->keep(file));
      }
      return done;
    };
    ReadBatch done;
    try {
      done = co_await async::onWorker(*_storeThread, std::move(read));
    } catch (const std::exception& error) {
      // A copy that could not be written (a full disk): the rest of the import would fail the same way.
      if (life.ended()) co_return;
      logging::log().warn("run files not imported", "results", {.error = error});
      _notices.add(std::string("The files could not be imported: ") + error.what());
      // Empties both queues and resets the progress; the break then clears `_reading`, so a later
      // import can start the loop again.
      cancel();
      break;
    }
    if (life.ended()) co_return;
    std::vector<std::uint64_t> changed;
    // What a cancelled import had already read is imported; what it had not is not.
    if (work == _work) {
      // Only files really read are counted. Those left over are already in `toRead`, so putting
      // them back must not add to it.
      _progress.read += done.entries.size();
      _toRead.insert(_toRead.begin(), done.left.begin(), done.left.end());
    }
    _take(std::move(done.entries), changed);
    _changes.add(std::move(changed));
    _save();
    _settleProgress();
    if (!_toVerify.empty() && !_verifying) _verifyWaiting().detach();
  }
  _reading = false;
}

// Merges what was read into the entries and gathers the ids that changed. `_byKey` is updated
// within the loop, so a run that appears twice in one batch is caught as well.
void ImportedResults::_take(std::vector<ResultEntry> read, std::vector<std::uint64_t>& changed) {
  for (auto& entry : read) {
    const std::string key = _sameFileKey(entry);
    if (const auto known = _byKey.find(key); known != _byKey.end()) {
      // The store has already written a second copy under the new id; it is deleted, and the entry
      // first imported stays.
      if (entry.copied) _storeThread->submit([store = _store, id = entry.run.id] { store->forget(id); });
      ResultEntry& kept = _entries.at(known->second);
      if (kept.cancelled) {
        kept.cancelled = false;
        // The verdict has to go, since _verifyWaiting() skips an entry that has one.
        kept.run.verification.reset();
        _toVerify.push_back(kept.run.id);
        ++_progress.toVerify;
        changed.push_back(kept.run.id);
      }
      continue;
    }
    const std::uint64_t id = entry.run.id;
    if (entry.copied && !entry.run.verification) {
      _toVerify.push_back(id);
      ++_progress.toVerify;
    }
    _byKey.emplace(key, id);
    _entries.emplace(id, std::move(entry));
    changed.push_back(id);
  }
  logging::log().info("run files imported", "results", {{"files", std::to_string(read.size())}});
}

// Works through the queue one run at a time. Entries are looked up again after each wait, because
// remove() and cancel() may run meanwhile and an iterator kept from before could be stale.
async::Task<void> ImportedResults::_verifyWaiting() {
  const async::LifeToken::Watch life = _life.watch();
  _verifying = true;
  while (!_toVerify.empty()) {
    const std::uint64_t id = _toVerify.front();
    _toVerify.pop_front();
    if (const auto entry = _entries.find(id); entry == _entries.end() || entry->second.run.verification) continue;
    const std::uint64_t work = _work;
    RunVerification verification;
    try {
      verification = co_await _verify(_store->copyOf(id));
    } catch (const std::exception& error) {
      // A failure becomes the verdict of this run, so the loop goes on with the next one.
      verification = RunVerification{.reason = error.what()};
    }
    if (life.ended()) co_return;
    // After a cancel the counts were reset; counting this run would give 1 verified of 0.
    if (work == _work) ++_progress.verified;
    // Gone if it was removed meanwhile.
    if (const auto entry = _entries.find(id); entry != _entries.end()) {
      entry->second.run.verification = verification;
      entry->second.cancelled = false;
      logging::log().info("run file verified", "results",
                          {{"file", entry->second.run.file.string()},
                           {"result", verification.verified ? "verified" : verification.reason}});
      _changes.add({id});
      _save();
    }
    _settleProgress();
  }
  _verifying = false;
}

// Raises `_work` before anything else, so that the batch and the verification under way no longer
// count when they come back.
void ImportedResults::cancel() {
  ++_work;
  _toRead.clear();
  // The run being verified now comes to "verification cancelled" too, its simulator ended.
  if (_stopVerifying) _stopVerifying();
  std::vector<std::uint64_t> changed;
  for (const std::uint64_t id : _toVerify) {
    // Each queued id has an entry, because remove() takes an id off the queue along with its
    // entry; at() would throw otherwise.
    ResultEntry& entry = _entries.at(id);
    entry.cancelled = true;
    // A verdict is stored, not just the flag: _load() queues copied runs without one, and would
    // start these again in the next session.
    entry.run.verification = RunVerification{.reason = kCancelled};
    changed.push_back(id);
  }
  _toVerify.clear();
  _progress = {};
  logging::log().info("import cancelled", "results", {{"unverified", std::to_string(changed.size())}});
  _changes.add(std::move(changed));
  _save();
  _publishProgress();
}

// Ids without an entry are skipped. The key is worked out from the entry, so it is erased while
// the entry still exists.
void ImportedResults::remove(const std::vector<std::uint64_t>& ids) {
  for (const std::uint64_t id : ids) {
    const auto entry = _entries.find(id);
    if (entry == _entries.end()) continue;
    _byKey.erase(_sameFileKey(entry->second));
    if (entry->second.copied) _storeThread->submit([store = _store, id] { store->forget(id); });
    // A run being verified has already left the queue and is not found here; its count is settled
    // when its verdict arrives.
    if (const auto queued = std::ranges::find(_toVerify, id); queued != _toVerify.end()) {
      _toVerify.erase(queued);
      --_progress.toVerify;
    }
    _entries.erase(entry);
  }
  logging::log().info("results removed", "results", {{"entries", std::to_string(ids.size())}});
  _changes.add(ids);
  _save();
  _settleProgress();
}

// Only marks the change when a write is going on, so many quick changes share one later write.
void ImportedResults::_save() {
  _unsaved = true;
  if (!_saving) _saveWhileChanged().detach();
}

async::Task<void> ImportedResults::_saveWhileChanged() {
  const async::LifeToken::Watch life = _life.watch();
  _saving = true;
  // However often the entries change while one index is written, the next write has them all.
  while (_unsaved) {
    // Cleared before the wait, so a change made during the write sets it again and brings another
    // turn. After a failed write the loop does not retry; the next change writes the full list.
    _unsaved = false;
    std::vector<ResultEntry> entries;
    entries.reserve(_entries.size());
    // Copied because the store's thread reads the list while the loop may go on changing
    // `_entries`.
    for (const auto& [id, entry] : _entries) entries.push_back(entry);
    auto write = [store = _store, entries = std::move(entries)] {
      store->save(entries);
      return true;
    };
    try {
      (void)co_await async::onWorker(*_storeThread, std::move(write));
    } catch (const std::exception& error) {
      if (life.ended()) co_return;
      logging::log().warn("results not kept", "results", {.error = error});
      _notices.add(std::string("The results could not be kept: ") + error.what());
    }
    if (life.ended()) co_return;
  }
  _saving = false;
}

// Once both counts have caught up, such as 64 of 64 read and 60 of 60 verified, they go back to
// zero and the next import starts afresh.
void ImportedResults::_settleProgress() {
  if (!_progress.busy()) _progress = {};
  _publishProgress();
}

void ImportedResults::_publishProgress() { _progressChanges.add(_progress); }

std::string ImportedResults::_sameFileKey(const ResultEntry& entry) {
  if (entry.copied) return entry.digest;
  // The path keeps apart files that could not be read, which have no digest to tell them by.
  return entry.run.file.string() + '\n' + entry.digest;
}

}  // namespace voxtrel::contest_run
