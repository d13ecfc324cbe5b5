// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/app_logger.h"

#include <cstdio>
#include <vector>

#include "error_handling.h"
#include "logging/output_failure.h"
#include "logging/redaction.h"
#include "logging/stack_trace.h"

namespace voxtrel::logging {
namespace {

// Turns logging calls into rendered records and hands each one to a single output. The level
// methods all meet in _log, which filters by threshold, redacts message and fields, has the
// printer render the lines and passes them to _output, which picks the sink, standard output or
// the file. On a file-backed logger, error and fatal then also write out the buffer of recent
// records. The logger that log() returns is shared state: installLogger replaces it and keeps the
// old ones alive, while ScopedLoggerOverride swaps in one it does not own.
struct GlobalLogger {
  AppLogger* current = nullptr;  // owned by `owned` or by a ScopedLoggerOverride's caller
  std::vector<std::unique_ptr<AppLogger>> owned;
};

GlobalLogger& globalLogger() {
  static GlobalLogger global;
  return global;
}

// Uses stdio rather than std::cout, whose buffer ConsoleCapture may have replaced: a record
// written there would be captured as a new print. Flushing once per record keeps output from
// lingering in the stdio buffer.
void writeToStandardOutput(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

}  // namespace

LogError::LogError(const std::exception& error) : text(describeError(error)) {}

LogError::LogError(const std::exception_ptr& error) : text(describeError(error)) {}

// Text and stack are both taken while the exception is at hand, so the record needs no reference
// to it later.
CaughtError::CaughtError(const std::exception& caught) : error(caught), stackTrace(stackTraceOf(caught)) {}

CaughtError::CaughtError(const std::exception_ptr& caught) : error(caught), stackTrace(stackTraceOf(caught)) {}

AppLogger::AppLogger() : _printer(std::make_unique<AppLogPrinter>()) {}

// The constructor is private, so std::make_unique cannot reach it and the factories call new
// themselves.
std::unique_ptr<AppLogger> AppLogger::consoleOnly() { return std::unique_ptr<AppLogger>(new AppLogger()); }

std::unique_ptr<AppLogger> AppLogger::withSink(LogSink sink) {
  std::unique_ptr<AppLogger> logger(new AppLogger());
  logger->_sink = std::move(sink);
  return logger;
}

// File and context buffer are set together, and _output relies on it: it uses _context unchecked
// whenever _file is set.
std::unique_ptr<AppLogger> AppLogger::fileBacked(const std::filesystem::path& directory, std::string header,
                                                 async::EventLoop& loop) {
  std::unique_ptr<AppLogger> logger(new AppLogger());
  logger->_file = std::make_unique<RotatingFileOutput>(directory, std::move(header), loop);
  logger->_context = std::make_unique<LogContextBuffer>();
  return logger;
}

// A replaced logger was already flushed by installLogger, so closing the file output has to
// tolerate a second call.
AppLogger::~AppLogger() { flushNow(); }

void AppLogger::debug(std::string_view message, std::string_view category) noexcept {
  _log(LogLevel::debug, message, std::nullopt, {}, std::nullopt, category);
}

void AppLogger::info(std::string_view message, std::string_view category, LogFields fields) noexcept {
  _log(LogLevel::info, message, std::nullopt, std::move(fields), std::nullopt, category);
}

void AppLogger::warn(std::string_view message, std::string_view category, LogDetails details) noexcept {
  _log(LogLevel::warning, message, std::move(details.error), std::move(details.fields), std::move(details.stackTrace),
       category);
}

void AppLogger::error(std::string_view message, std::string_view category, LogDetails details) noexcept {
  _log(LogLevel::error, message, std::move(details.error), std::move(details.fields), std::move(details.stackTrace),
       category);
  // Runs after _log, so the error's own lines are already in the file and in the buffer when the
  // dump is taken.
  _dumpContext();
}

void AppLogger::fatal(std::string_view message, std::string_view category, LogDetails details) noexcept {
  _log(LogLevel::fatal, message, std::move(details.error), std::move(details.fields), std::move(details.stackTrace),
       category);
  _dumpContext();
}

void AppLogger::warn(std::string_view message, std::string_view category, CaughtError caught,
                     LogFields fields) noexcept {
  warn(message, category,
       {.error = std::move(caught.error), .fields = std::move(fields), .stackTrace = std::move(caught.stackTrace)});
}

void AppLogger::error(std::string_view message, std::string_view category, CaughtError caught,
                      LogFields fields) noexcept {
  error(message, category,
        {.error = std::move(caught.error), .fields = std::move(fields), .stackTrace = std::move(caught.stackTrace)});
}

void AppLogger::fatal(std::string_view message, std::string_view category, CaughtError caught) noexcept {
  fatal(message, category, {.error = std::move(caught.error), .stackTrace = std::move(caught.stackTrace)});
}

void AppLogger::_log(LogLevel level, std::string_view message, std::optional<LogError> error, LogFields fields,
                     std::optional<std::string> stackTrace, std::string_view category) noexcept {
  // Filtering first changes nothing visible and keeps dropped records free of redaction work.
  if (!isEnabled(level)) return;
  // The callers are noexcept, so an exception leaving here would end the program; it is reported
  // outside the logger instead, which also avoids recursion.
  try {
    const HomeRedactor redactor;
    LogRecord record{
        .level = level,
        .time = std::chrono::system_clock::now(),
        .payload = {.category = std::string(category),
                    .message = redactor.redactPath(message),
                    .fields = redactor.redactFields(fields)},
        .error = error ? std::optional<std::string>(std::move(error->text)) : std::nullopt,
        .stackTrace = std::move(stackTrace),
    };
    auto lines = _printer->log(record);
    if (!lines.empty()) _output(level, std::move(lines));
  } catch (const std::exception& e) {
    reportOutputFailure("logging failed: ", e.what());
  } catch (...) {
    reportOutputFailure("logging failed", "");
  }
}

// A sink takes precedence over the other outputs, and only the file path feeds the context buffer.
void AppLogger::_output(LogLevel level, std::vector<std::string> lines) {
  if (_sink) {
    _sink(level, lines);
    return;
  }
  if (!_file) {
    writeToStandardOutput(lines);
    return;
  }
  // The buffer must get its lines first, because the next call moves them away.
  _context->add(lines);
  _file->output(level, std::move(lines));
}

void AppLogger::_dumpContext() noexcept {
  if (!_context || !_file || _context->empty()) return;
  try {
    // The dump goes out at level fatal even when a plain error caused it.
    _file->output(LogLevel::fatal, _context->takeDump());
  } catch (const std::exception& e) {
    reportOutputFailure("context dump failed: ", e.what());
  }
}

// The threshold changes before the message is logged; info passes under either setting, so the
// change is recorded both when turning verbose on and when turning it off.
void AppLogger::setVerbose(bool verbose) noexcept {
  _threshold = verbose ? LogLevel::trace : kDefaultLevel;
  info("log level updated", "boot", {{"verbose", verbose}, {"level", identifier(_threshold)}});
}

void AppLogger::flushNow() noexcept {
  if (!_file) return;
  try {
    _file->close();
  } catch (...) {
    // Flushing is the last thing logging does; there is nobody left to tell.
  }
}

void AppLogger::writeWaitingRecords() noexcept {
  if (!_file) return;
  try {
    _file->writeWaitingNow();
  } catch (...) {
    // A failed write is reported by the output itself; the caller reads whatever reached the file.
  }
}

AppLogger& log() {
  auto& global = globalLogger();
  if (global.current == nullptr) installLogger(AppLogger::consoleOnly());
  return *global.current;
}

// Loggers are only added to the owned list, never removed, which is what keeps references from
// earlier log() calls valid.
void installLogger(std::unique_ptr<AppLogger> logger) {
  auto& global = globalLogger();
  // The replaced logger writes what it holds and stops its timers now, while its loop surely exists.
  if (global.current != nullptr) global.current->flushNow();
  // The pointer has to be read before the next line moves the logger away.
  global.current = logger.get();
  global.owned.push_back(std::move(logger));
}

// Calling log() first creates the console logger if there is none yet, so there is always a logger
// to restore. The caller keeps ownership and must keep its logger alive as long as the guard.
ScopedLoggerOverride::ScopedLoggerOverride(AppLogger& logger) : _previous(&log()) { globalLogger().current = &logger; }

// Nested guards must end in reverse order, or an outer one's logger stays installed after its
// time.
ScopedLoggerOverride::~ScopedLoggerOverride() { globalLogger().current = _previous; }

}  // namespace voxtrel::logging
