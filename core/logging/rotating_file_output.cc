// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/rotating_file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <regex>
#include <system_error>

#include "logging/output_failure.h"

namespace voxtrel::logging {
namespace fs = std::filesystem;

namespace {

// Queues log records in memory and appends them to a current file that is renamed aside once it
// grows too large. Records enter through output() into _waiting, and _writeWaiting() joins them
// into one text for _writeAll(). One timer drives that write; the other drives _checkSize(), which
// reopens a file that is not open and rotates a large one. All of this shares _file, where a
// negative value means not open and records stay queued. Nothing here takes a lock, so calls and
// timer callbacks must not overlap.
bool isRotatedFileName(const std::string& name) {
  static const std::regex pattern(R"(\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}-\d{3}\.log)");
  // The whole name has to fit, so latest.log never does. The pattern must follow any change to
  // rotatedFileName(), or pruning stops recognising the files it should count.
  return std::regex_match(name, pattern);
}

std::string errnoText() { return std::strerror(errno); }

}  // namespace

RotatingFileOutput::RotatingFileOutput(fs::path directory, std::string header, async::EventLoop& loop)
    : _directory(std::move(directory)), _header(std::move(header)), _loop(loop) {
  _writeTimer = _loop.startPeriodicTimer(kWriteInterval, [this] { _writeWaiting(); });
  _sizeCheckTimer = _loop.startPeriodicTimer(kSizeCheckInterval, [this] { _checkSize(); });
  // A log left large by an earlier run is rotated now, not at the first tick. If opening fails,
  // the size timer tries again.
  if (_open()) _checkSize();
}

// Both timer callbacks hold `this`, so they must be cancelled before the members go.
RotatingFileOutput::~RotatingFileOutput() { close(); }

std::string RotatingFileOutput::rotatedFileName(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // Split by hand because std::tm has no milliseconds: 1700000000123 gives 1700000000 seconds and
  // the suffix 123.
  const auto millis = duration_cast<milliseconds>(time.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char name[96];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d-%02d-%02d-%02d-%03d.log", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis % 1000));
  return name;
}

bool RotatingFileOutput::_open() {
  std::error_code error;
  fs::create_directories(_directory, error);
  if (error) {
    reportOutputFailure("cannot create the log folder: ", error.message());
    return false;
  }
  // A pipe or device put in the log's place is refused, and the open never blocks on one that appears
  // between the check and the open, so it cannot hold start-up forever.
  const auto existing = fs::status(currentFile(), error);
  if (!error && existing.type() != fs::file_type::not_found && existing.type() != fs::file_type::regular) {
    reportOutputFailure("cannot open the log file: ", "not a regular file");
    return false;
  }
  const int file =
      ::open(currentFile().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (file < 0) {
    reportOutputFailure("cannot open the log file: ", errnoText());
    return false;
  }
  struct stat status {};
  // Checked again on the descriptor, which stays the same file whatever happens to the path.
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(file);
    reportOutputFailure("cannot open the log file: ", "not a regular file");
    return false;
  }
  ::fcntl(file, F_SETFL, O_WRONLY | O_APPEND);
  _file = file;
  _atLineStart = true;
  // A header that cannot be written is reported, but the file stays open and later records are
  // still tried.
  if (!_writeAll(_header + "\n")) reportOutputFailure("cannot write the log header: ", errnoText());
  return true;
}

// Continues after partial writes and tracks whether the last byte written ended a line. If
// "abc\ndef\n" fails after 5 bytes, the last one was 'd', so the next text gets a line feed in
// front.
bool RotatingFileOutput::_writeAll(std::string_view text) {
  std::string fresh;
  if (!_atLineStart && !text.empty()) {
    // `text` becomes a view into `fresh`, which therefore has to outlive the loop.
    fresh = "\n" + std::string(text);
    text = fresh;
  }
  while (!text.empty()) {
    const ssize_t written = ::write(_file, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A zero return sets no errno, and callers read errno for their report.
      if (written == 0) errno = EIO;
      return false;
    }
    _atLineStart = text[static_cast<std::size_t>(written) - 1] == '\n';
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void RotatingFileOutput::_closeFile() {
  if (_file < 0) return;
  if (::close(_file) != 0) reportOutputFailure("cannot close the log file: ", errnoText());
  // Reset even when close fails: Linux has released the number by then, and closing it twice could
  // hit another file.
  _file = -1;
}

void RotatingFileOutput::output(LogLevel level, std::vector<std::string> lines) {
  if (_closed) return;
  _waiting.push_back(std::move(lines));
  // Reached only while the file is not open, since past kImmediateWriteItems an open file empties
  // the queue. Item 20001 pushes out the first.
  if (_waiting.size() > kMaxWaitingItems) {
    _waiting.pop_front();
    // Reported once per outage; the flag is cleared when the queue is next written.
    if (!_droppedWhileWaiting) reportOutputFailure("log file unavailable, dropping the oldest waiting records", "");
    _droppedWhileWaiting = true;
  }
  if (level >= LogLevel::warning || _waiting.size() > kImmediateWriteItems) _writeWaiting();
}

void RotatingFileOutput::_writeWaiting(std::string_view failureText) {
  if (_file < 0 || _waiting.empty()) return;
  std::string text;
  for (const auto& item : _waiting) {
    for (const auto& line : item) {
      text += line;
      text += '\n';
    }
  }
  // Items leave the queue before the outcome is known, so a failed write is reported but not
  // retried.
  _waiting.clear();
  _droppedWhileWaiting = false;
  if (!_writeAll(text)) reportOutputFailure(failureText, errnoText());
}

void RotatingFileOutput::_checkSize() {
  if (_closed) return;
  if (_file < 0) {
    // The folder may have become writable since; what waits is written once the file opens.
    if (_open()) _writeWaiting();
    return;
  }
  std::error_code error;
  // Measured by path, not descriptor, so a log that was deleted or moved away shows up as an error
  // and a new one is created.
  const auto size = fs::file_size(currentFile(), error);
  if (error) {
    reportOutputFailure("log size check failed, reopening: ", error.message());
    _closeFile();
    _open();
    return;
  }
  if (size > kRotationBytes) _rotate();
}

// The order matters: waiting records belong to the old file, and pruning follows the rename so
// that the new rotated file is counted. If the rename fails, _open() goes on appending to the same
// file and the next size check tries again.
void RotatingFileOutput::_rotate() {
  _writeWaiting();
  _closeFile();
  std::error_code error;
  fs::rename(currentFile(), _directory / rotatedFileName(std::chrono::system_clock::now()), error);
  if (error) reportOutputFailure("cannot rotate the log file: ", error.message());
  _pruneRotatedFiles();
  _open();
}

void RotatingFileOutput::_pruneRotatedFiles() {
  // Only files carrying the rotated-name form are ours to delete: the folder may be a shared fallback.
  std::vector<std::pair<fs::file_time_type, fs::path>> rotated;
  std::error_code error;
  for (fs::directory_iterator it(_directory, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file() || !isRotatedFileName(it->path().filename().string())) continue;
    std::error_code timeError;
    auto modified = it->last_write_time(timeError);
    // A file whose time cannot be read is neither counted nor deleted.
    if (!timeError) rotated.emplace_back(modified, it->path());
  }
  if (error) reportOutputFailure("cannot list the log folder: ", error.message());
  if (rotated.size() <= kKeptRotatedFiles) return;
  // Pairs sort by time first, so the oldest lead; the path only settles ties.
  std::sort(rotated.begin(), rotated.end());
  // With 12 rotated files and 10 kept, i takes 0 and 1.
  for (std::size_t i = 0; i + kKeptRotatedFiles < rotated.size(); ++i) {
    std::error_code removeError;
    fs::remove(rotated[i].second, removeError);
    if (removeError) reportOutputFailure("Failed to delete file: ", removeError.message());
  }
}

void RotatingFileOutput::writeWaitingNow() {
  if (_closed) return;
  _writeWaiting();
}

void RotatingFileOutput::close() {
  if (_closed) return;
  // Set first, so output() is refused from here on; _writeWaiting() does not look at it and can
  // still do the last write.
  _closed = true;
  _writeTimer.cancel();
  _sizeCheckTimer.cancel();
  _writeWaiting("Failed to flush buffer before closing the logger: ");
  _closeFile();
  // Drops what could not be written because the file was not open.
  _waiting.clear();
}

}  // namespace voxtrel::logging
