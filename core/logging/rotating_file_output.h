// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log_level.h"
#include "async/event_loop.h"

namespace voxtrel::logging {

// Appends log lines to "latest.log" in one folder. Lines are buffered and written every 2 seconds, at once
// for warnings and worse or when more than 2000 items wait; every file and every run within a file starts
// with the session header; past 5 MiB the file is renamed to its local-time name and a new one begun,
// keeping the 10 newest rotated files.
class RotatingFileOutput {
 public:
  static constexpr const char* kCurrentFileName = "latest.log";
  static constexpr std::uintmax_t kRotationBytes = 5'242'880;
  // A log grows past the rotation size between checks; one far beyond it is not ours to read whole.
  static constexpr std::size_t kLargestReadBytes = 64 * 1024 * 1024;
  static constexpr std::size_t kKeptRotatedFiles = 10;
  static constexpr std::size_t kImmediateWriteItems = 2000;
  // While the file cannot be opened, items wait; beyond this many the oldest are dropped so that a folder
  // that never becomes writable cannot exhaust memory.
  static constexpr std::size_t kMaxWaitingItems = 20'000;
  static constexpr std::chrono::seconds kWriteInterval{2};
  static constexpr std::chrono::seconds kSizeCheckInterval{60};

  RotatingFileOutput(std::filesystem::path directory, std::string header, async::EventLoop& loop);
  RotatingFileOutput(const RotatingFileOutput&) = delete;
  RotatingFileOutput& operator=(const RotatingFileOutput&) = delete;
  ~RotatingFileOutput();

  void output(LogLevel level, std::vector<std::string> lines);
  // Writes what waits now rather than at the next tick, so a reader of the file sees every record so far.
  void writeWaitingNow();
  // Stops the timers, writes what waits and closes the file. Items output afterwards are dropped.
  void close();

  [[nodiscard]] std::filesystem::path currentFile() const { return _directory / kCurrentFileName; }
  [[nodiscard]] std::size_t waitingItemCount() const { return _waiting.size(); }
  [[nodiscard]] bool isOpen() const { return _file >= 0; }

  // The name a rotated file gets: YYYY-MM-DD-HH-mm-ss-SSS.log in local time.
  [[nodiscard]] static std::string rotatedFileName(std::chrono::system_clock::time_point time);

 private:
  bool _open();
  // Writes all of `text`; false (with errno set) when the file refuses some of it.
  bool _writeAll(std::string_view text);
  void _closeFile();
  void _writeWaiting(std::string_view failureText = "cannot write the log file: ");
  void _checkSize();
  void _rotate();
  void _pruneRotatedFiles();

  std::filesystem::path _directory;
  std::string _header;
  async::EventLoop& _loop;
  int _file = -1;
  bool _closed = false;
  // False after a write that stopped inside a line: the next record then starts on a fresh line.
  bool _atLineStart = true;
  bool _droppedWhileWaiting = false;
  std::deque<std::vector<std::string>> _waiting;
  async::Timer _writeTimer;
  async::Timer _sizeCheckTimer;
};

}  // namespace voxtrel::logging
