// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/unsaved_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "common/bounded_json.h"
#include "common/random_uuid.h"
#include "common/read_file.h"
#include "common/record_bounds.h"

namespace voxtrel::db {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Keeps records as lines of JSON in a file under an exclusive flock, and reads back the files that
// no other program holds locked. append turns a row or a batch into one line, and _write creates
// and locks the file at the first record, then appends and flushes. takeLeft skips the files still
// locked and parses the rest through recordsOf; each resulting Left keeps its descriptor, and with
// it the lock, until it is destroyed. _descriptor and _path are set and reset together, and a
// negative _descriptor means that there is no file yet.
constexpr const char* kExtension = ".jsonl";
// A run's log is a few thousand events; a line longer than a whole run's cannot be one of ours.
constexpr std::size_t kMaxLineBytes = 64UL * 1024 * 1024;

// The keys must match those qsoOf asks for, as it refuses a row when one is missing. The id is not
// written, so a row read back has id 0.
json qsoJson(const QsoTableData& qso) {
  return {{"utcInSeconds", qso.utcInSeconds},       {"runId", qso.runId},
          {"stationCallsign", qso.stationCallsign}, {"callsign", qso.callsign},
          {"callsignCorrect", qso.callsignCorrect}, {"exchange", qso.exchange},
          {"exchangeCorrect", qso.exchangeCorrect}, {"exchangeSent", qso.exchangeSent}};
}

json eventJson(const EventLogTableData& event) {
  return {{"runId", event.runId},
          {"elapsedMs", event.elapsedMs},
          {"eventType", event.eventType},
          {"payload", event.payload},
          {"createdAtUtc", event.createdAtUtc}};
}

// Absent when the key is missing or its value has another JSON type, so that get is not asked for
// a conversion. An integer must be written as one: 12 is taken, while 12.0 is parsed as a
// floating-point number and refused.
template <class T>
std::optional<T> member(const json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) return std::nullopt;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!found->is_string()) return std::nullopt;
  } else {
    if (!found->is_number_integer()) return std::nullopt;
  }
  return found->get<T>();
}

std::optional<QsoTableData> qsoOf(const json& object) {
  if (!object.is_object()) return std::nullopt;
  QsoTableData qso;
  const auto utc = member<std::int64_t>(object, "utcInSeconds");
  auto runId = member<std::string>(object, "runId");
  auto station = member<std::string>(object, "stationCallsign");
  auto call = member<std::string>(object, "callsign");
  auto callCorrect = member<std::string>(object, "callsignCorrect");
  auto exchange = member<std::string>(object, "exchange");
  auto exchangeCorrect = member<std::string>(object, "exchangeCorrect");
  auto exchangeSent = member<std::string>(object, "exchangeSent");
  if (!utc || !runId || !station || !call || !callCorrect || !exchange || !exchangeCorrect || !exchangeSent) {
    return std::nullopt;
  }
  return QsoTableData{.utcInSeconds = *utc,
                      .runId = std::move(*runId),
                      .stationCallsign = std::move(*station),
                      .callsign = std::move(*call),
                      .callsignCorrect = std::move(*callCorrect),
                      .exchange = std::move(*exchange),
                      .exchangeCorrect = std::move(*exchangeCorrect),
                      .exchangeSent = std::move(*exchangeSent)};
}

std::optional<EventLogTableData> eventOf(const json& object) {
  if (!object.is_object()) return std::nullopt;
  auto runId = member<std::string>(object, "runId");
  const auto elapsed = member<std::int64_t>(object, "elapsedMs");
  auto type = member<std::string>(object, "eventType");
  // The payload is JSON text inside a JSON string; a nested object here would make the event
  // unreadable.
  auto payload = member<std::string>(object, "payload");
  const auto created = member<std::int64_t>(object, "createdAtUtc");
  if (!runId || !elapsed || !type || !payload || !created) return std::nullopt;
  return EventLogTableData{.runId = std::move(*runId),
                           .elapsedMs = *elapsed,
                           .eventType = std::move(*type),
                           .payload = std::move(*payload),
                           .createdAtUtc = *created};
}

// Reads what is whole: a line cut short by a kill or a full disk, or one that is not ours, is left out.
UnsavedRecords recordsOf(const std::string& text) {
  UnsavedRecords records;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    // _write ends each record with a newline, so text after the last one is an unfinished record
    // and is dropped even if it would parse.
    if (end == std::string::npos) break;
    const json line = parseBoundedJson(std::string_view(text).substr(start, end - start));
    // Advanced before the checks below, as their `continue` would otherwise read the same line
    // again without end.
    start = end + 1;
    if (!line.is_object()) continue;
    if (const auto qso = line.find("qso"); qso != line.end()) {
      if (auto row = qsoOf(*qso)) records.qsos.push_back(std::move(*row));
    } else if (const auto events = line.find("events"); events != line.end() && events->is_array()) {
      std::vector<EventLogTableData> batch;
      for (const auto& event : *events) {
        auto row = eventOf(event);
        if (!row) {
          // One unreadable event drops the whole batch: if the third of 500 is bad, none of them
          // is kept.
          batch.clear();
          break;
        }
        batch.push_back(std::move(*row));
      }
      if (!batch.empty()) records.eventBatches.push_back(std::move(batch));
    }
  }
  return records;
}

// write may take only part of the text, so the loop goes on from there, and a call interrupted by
// a signal is repeated. A failed fdatasync counts as a failed write too, even when all bytes were
// accepted.
bool writeAll(int descriptor, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const auto count = ::write(descriptor, text.data() + written, text.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(count);
  }
  return ::fdatasync(descriptor) == 0;
}

}  // namespace

UnsavedJournal::UnsavedJournal(fs::path databaseFolder) : _folder(std::move(databaseFolder) / kFolderName) {}

// Closing releases the lock but leaves the file, so records that were not cleared stay for a later
// takeLeft.
UnsavedJournal::~UnsavedJournal() {
  if (_descriptor >= 0) ::close(_descriptor);
}

// dump without an indent gives a single line and escapes newlines inside texts, so the newline
// added here can only mean the end of the record.
bool UnsavedJournal::append(const QsoTableData& qso) { return _write(json{{"qso", qsoJson(qso)}}.dump() + "\n"); }

bool UnsavedJournal::append(const std::vector<EventLogTableData>& events) {
  json rows = json::array();
  for (const auto& event : events) rows.push_back(eventJson(event));
  return _write(json{{"events", std::move(rows)}}.dump() + "\n");
}

bool UnsavedJournal::_write(const std::string& line) {
  if (_descriptor < 0) {
    std::error_code error;
    fs::create_directories(_folder, error);
    const fs::path path = _folder / ("unsaved-" + randomUuid() + kExtension);
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    // Held while this program lives: the next start takes only the files of programs that are gone.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      ::close(descriptor);
      return false;
    }
    // Set only once the lock is held: after a failure above, the next append tries again with a
    // new file name.
    _descriptor = descriptor;
    _path = path;
  }
  // O_APPEND already puts each write at the end; the offset is needed only for undoing one. If the
  // file has 500 bytes and a 300-byte line is cut after 120, it shrinks from 620 back to 500.
  const off_t before = ::lseek(_descriptor, 0, SEEK_END);
  if (writeAll(_descriptor, line)) return true;
  // A line cut short by a full disk would run into the next one: the file ends where it ended before.
  if (before >= 0) (void)::ftruncate(_descriptor, before);
  return false;
}

void UnsavedJournal::clear() {
  if (_descriptor < 0) return;
  std::error_code ignored;
  // Removed before the lock is released, as another program's takeLeft could otherwise pick up
  // records that the database already has. The next append starts a new file.
  fs::remove(*_path, ignored);
  ::close(_descriptor);
  _descriptor = -1;
  _path.reset();
}

std::vector<UnsavedJournal::Left> UnsavedJournal::takeLeft() const {
  std::vector<Left> left;
  std::error_code error;
  // With the error code, a folder that does not exist gives an empty range instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(_folder, error)) {
    const fs::path& path = entry.path();
    if (path.extension() != kExtension || (_path && path == *_path)) continue;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) continue;
    // A file still locked is another running program's, which saves it itself.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      ::close(descriptor);
      continue;
    }
    std::string text;
    try {
      // A flock belongs to the open file description, not to the process, so opening and closing
      // this file a second time does not drop the lock held through `descriptor`.
      text = readWholeFile(path, kMaxLineBytes);
    } catch (const std::exception&) {
      ::close(descriptor);
      continue;
    }
    // From here Left owns the descriptor and closes it; the loop must not.
    left.emplace_back(path, descriptor, recordsOf(text));
  }
  return left;
}

UnsavedJournal::Left::Left(fs::path path, int descriptor, UnsavedRecords records)
    : _path(std::move(path)), _descriptor(descriptor), _records(std::move(records)) {}

// The source is left with -1 so that its destructor does not close the descriptor and drop the
// lock. This matters whenever the vector in takeLeft grows and moves its elements.
UnsavedJournal::Left::Left(Left&& other) noexcept
    : _path(std::move(other._path)),
      _descriptor(std::exchange(other._descriptor, -1)),
      _records(std::move(other._records)) {}

UnsavedJournal::Left::~Left() {
  if (_descriptor >= 0) ::close(_descriptor);
}

// Only the file's name goes here; the lock is held until the destructor closes the descriptor.
void UnsavedJournal::Left::remove() {
  std::error_code ignored;
  fs::remove(_path, ignored);
}

}  // namespace voxtrel::db
