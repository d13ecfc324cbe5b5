// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log_level.h"
#include "logging/log_value.h"

namespace voxtrel::async {
class EventLoop;
}

namespace voxtrel::logging {

class AppLogPrinter;
class LogContextBuffer;
class RotatingFileOutput;

// The error attached to a record, by its text form.
struct LogError {
  std::string text;
  LogError(std::string errorText) : text(std::move(errorText)) {}
  LogError(const char* errorText) : text(errorText) {}
  LogError(const std::exception& error);
  LogError(const std::exception_ptr& error);
};

struct LogDetails {
  std::optional<LogError> error;
  LogFields fields;
  std::optional<std::string> stackTrace;
};

// A caught error together with the stack where it was thrown, when that is still known.
struct CaughtError {
  CaughtError(const std::exception& caught);
  CaughtError(const std::exception_ptr& caught);
  LogError error;
  std::optional<std::string> stackTrace;
};

// Receives the rendered lines of every record that passes the level filter.
using LogSink = std::function<void(LogLevel level, const std::vector<std::string>& lines)>;

// The process-wide structured logger. Every record is redacted, filtered by level, rendered in the line
// format and written to standard output (console-only), to the rotating log file (file-backed), which
// also keeps the last 200 records to dump after an error, or to a sink. No logging call ever throws.
// Loop thread only: other threads hand what they have to report to the loop first.
class AppLogger {
 public:
  static constexpr LogLevel kDefaultLevel = LogLevel::info;

  [[nodiscard]] static std::unique_ptr<AppLogger> consoleOnly();
  [[nodiscard]] static std::unique_ptr<AppLogger> fileBacked(const std::filesystem::path& directory, std::string header,
                                                             async::EventLoop& loop);
  [[nodiscard]] static std::unique_ptr<AppLogger> withSink(LogSink sink);
  AppLogger(const AppLogger&) = delete;
  AppLogger& operator=(const AppLogger&) = delete;
  ~AppLogger();

  void debug(std::string_view message, std::string_view category) noexcept;
  void info(std::string_view message, std::string_view category, LogFields fields = {}) noexcept;
  void warn(std::string_view message, std::string_view category, LogDetails details = {}) noexcept;
  void error(std::string_view message, std::string_view category, LogDetails details = {}) noexcept;
  void fatal(std::string_view message, std::string_view category, LogDetails details = {}) noexcept;
  // The same for a caught error, logged with the stack it was thrown from.
  void warn(std::string_view message, std::string_view category, CaughtError caught, LogFields fields = {}) noexcept;
  void error(std::string_view message, std::string_view category, CaughtError caught, LogFields fields = {}) noexcept;
  void fatal(std::string_view message, std::string_view category, CaughtError caught) noexcept;

  void setVerbose(bool verbose) noexcept;
  [[nodiscard]] LogLevel threshold() const { return _threshold; }
  [[nodiscard]] bool isEnabled(LogLevel level) const { return level >= _threshold; }

  // Stops the file output's timers, writes what waits and closes the file; nothing for the others.
  void flushNow() noexcept;
  // Writes the records the file output still holds, and keeps logging; nothing for the other outputs.
  void writeWaitingRecords() noexcept;

  [[nodiscard]] const LogContextBuffer* contextBuffer() const { return _context.get(); }
  [[nodiscard]] const RotatingFileOutput* fileOutput() const { return _file.get(); }

 private:
  AppLogger();

  void _log(LogLevel level, std::string_view message, std::optional<LogError> error, LogFields fields,
            std::optional<std::string> stackTrace, std::string_view category) noexcept;
  void _output(LogLevel level, std::vector<std::string> lines);
  void _dumpContext() noexcept;

  LogLevel _threshold = kDefaultLevel;
  std::unique_ptr<AppLogPrinter> _printer;
  std::unique_ptr<RotatingFileOutput> _file;
  std::unique_ptr<LogContextBuffer> _context;
  LogSink _sink;
};

// The global logger. Until start-up installs the file-backed one, a console-only logger made on first use.
AppLogger& log();
// Replaces the global logger. The previous one stays alive (references to it remain valid) until exit.
void installLogger(std::unique_ptr<AppLogger> logger);

// Makes `logger` the global logger while the guard lives, then restores the one before it.
class ScopedLoggerOverride {
 public:
  explicit ScopedLoggerOverride(AppLogger& logger);
  ScopedLoggerOverride(const ScopedLoggerOverride&) = delete;
  ScopedLoggerOverride& operator=(const ScopedLoggerOverride&) = delete;
  ~ScopedLoggerOverride();

 private:
  AppLogger* _previous;
};

}  // namespace voxtrel::logging
