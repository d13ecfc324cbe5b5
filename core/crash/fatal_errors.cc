// SPDX-License-Identifier: GPL-3.0-or-later
#include "crash/fatal_errors.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>

#include "common/read_file.h"
#include "common/trim.h"
#include "error_handling.h"
#include "logging/log.h"
#include "logging/stack_trace.h"

namespace voxtrel::crash {
namespace {

// Records a crash while the process is dying and turns that record into a report at the next
// start. installFatalErrorHandlers prepares paths, stack and handlers; after that either
// onFatalSignal or onTerminate writes to the log and to a marker file. The marker's first line is
// the headline and the rest is the stack trace, the layout takePreviousCrash splits again. The
// signal path formats its text with its own helpers on fixed buffers, because ordinary allocation
// and formatting may not be used in a signal handler.
constexpr std::array kFatalSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxFrames = 64;

// Everything the signal handler touches is prepared before, in plain static storage.
char logPath[4096];
char markerPath[4096];
// Set once a signal is being recorded: a different fatal signal raised by the recording itself
// then skips straight to the raise.
volatile sig_atomic_t handling = 0;
// Set by onTerminate, so the SIGABRT from its abort() does not overwrite the marker it has just
// written.
std::atomic<bool> terminating{false};
std::array<char, 64 * 1024> alternateStack;

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    default:
      return "SIGNAL";
  }
}

void writeText(int fd, const char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0) {
    // write may take only part of the text, so the loop goes on from where it stopped; an error
    // ends it, as nothing better can be done here.
    const ssize_t written = ::write(fd, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Digits of `value` into `out`, at least `width` of them.
char* putNumber(char* out, long value, int width) {
  char digits[24];
  int count = 0;
  do {
    // Digits come out last first and are turned round below: 7 with width 2 is stored as '7', '0'
    // and written as "07". The value must not be negative, and no terminator is added.
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 || count < width);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// The log's own time stamp, "2026-12-15T10:00:00.000000Z", from arithmetic alone (gmtime is not
// async-signal-safe).
void utcStamp(char* out) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long seconds = now.tv_sec;
  long days = seconds / 86400;
  const long secondOfDay = seconds % 86400;
  // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
  days += 719468;
  // An era is 400 years or 146097 days, counted from 1 March so that a leap day falls at the end
  // of its year. Day 0 becomes 719468: era 4, day of era 135080, year of era 369, day of year 306.
  const long era = days / 146097;
  const long dayOfEra = days - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long monthIndex = (5 * dayOfYear + 2) / 153;
  const long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  // Months count from March, so 10 and 11 are January and February, which belong to the next
  // calendar year. Day of year 306 gives index 10, so 1 January, and the year 369 + 1600 + 1 =
  // 1970.
  const long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  out = putNumber(out, year, 4);
  *out++ = '-';
  out = putNumber(out, month, 2);
  *out++ = '-';
  out = putNumber(out, day, 2);
  *out++ = 'T';
  out = putNumber(out, secondOfDay / 3600, 2);
  *out++ = ':';
  out = putNumber(out, secondOfDay / 60 % 60, 2);
  *out++ = ':';
  out = putNumber(out, secondOfDay % 60, 2);
  *out++ = '.';
  // Nanoseconds become microseconds, padded to six digits so that the stamps keep one length.
  out = putNumber(out, now.tv_nsec / 1000, 6);
  *out++ = 'Z';
  *out = '\0';
}

void onFatalSignal(int signal) {
  if (handling == 0 && !terminating.load()) {
    handling = 1;
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    char stamp[40];
    utcStamp(stamp);
    const int log = ::open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (log >= 0) {
      writeText(log, stamp);
      writeText(log, " FATAL crash     msg=\"Fatal signal\" signal=\"");
      writeText(log, signalName(signal));
      writeText(log, "\"\n  backtrace:\n");
      ::backtrace_symbols_fd(frames, count, log);
      ::close(log);
    }
    // Opened apart from the log, so either is written even if the other cannot be. Truncating
    // leaves only the latest crash.
    const int marker = ::open(markerPath, O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0) {
      writeText(marker, "Fatal signal ");
      writeText(marker, signalName(signal));
      writeText(marker, " at ");
      writeText(marker, stamp);
      writeText(marker, "\n");
      ::backtrace_symbols_fd(frames, count, marker);
      ::close(marker);
    }
  }
  // The handler was reset on entry: the same signal now ends the process as it would have.
  ::raise(signal);
}

void onTerminate() {
  terminating = true;
  // Null when std::terminate was called with no exception being handled.
  const std::exception_ptr error = std::current_exception();
  const std::string trace = logging::captureStackTrace();
  logging::log().fatal("Unexpected termination", "crash",
                       {.error = error ? std::optional<logging::LogError>(error) : std::nullopt, .stackTrace = trace});
  // abort() runs no destructors, so what the log still holds must go out now.
  logging::log().flushNow();
  const std::string description = error ? describeError(error) : std::string("std::terminate without an exception");
  const int marker = ::open(markerPath, O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0600);
  if (marker >= 0) {
    writeText(marker, ("Unexpected termination: " + description + "\n" + trace + "\n").c_str());
    ::close(marker);
  }
  std::abort();
}

void copyPath(char* into, std::size_t size, const std::filesystem::path& path) {
  std::strncpy(into, path.c_str(), size - 1);
  // strncpy leaves no terminator when the path fills the buffer; a longer path is cut to 4095
  // bytes.
  into[size - 1] = '\0';
}

}  // namespace

void installFatalErrorHandlers(const std::filesystem::path& logFile, const std::filesystem::path& marker) {
  // The paths must be in place before the handlers are registered below, since a signal may come
  // at once.
  copyPath(logPath, sizeof logPath, logFile);
  copyPath(markerPath, sizeof markerPath, marker);
  // The unwinder is loaded on the first backtrace; that must not happen inside a signal handler.
  void* warmUp[1];
  (void)::backtrace(warmUp, 1);
  // A stack overflow leaves no stack to run the handler on.
  stack_t stack{};
  // Static storage, because the stack must outlast this call. It is registered for the calling
  // thread.
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = &onFatalSignal;
  // SA_ONSTACK selects the stack above, SA_RESETHAND restores the default action on entry, and
  // SA_NODEFER leaves the signal unblocked so that the raise in the handler takes effect at once.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
  std::set_terminate(&onTerminate);
}

std::optional<CrashReport> takePreviousCrash(const std::filesystem::path& marker, const ParameterList& deviceParameters,
                                             const ParameterList& applicationParameters) {
  std::string text;
  try {
    text = readWholeFile(marker, 1024 * 1024);
  } catch (const UnreadableFile&) {
    return std::nullopt;
  }
  std::error_code ignored;
  // Removed before it is reported, so that one crash is not told at every start; a failed removal
  // is ignored.
  std::filesystem::remove(marker, ignored);
  const auto lineEnd = text.find('\n');
  const std::string headline(trim(text.substr(0, lineEnd)));
  const std::string frames = lineEnd == std::string::npos ? "" : text.substr(lineEnd + 1);
  // "Fatal signal SIGSEGV at ..." gains " (previous session)" at its end; an empty marker gives
  // "Crash (previous session)".
  const std::string message = (headline.empty() ? std::string("Crash") : headline) + " (previous session)";
  // Reports name the type as they always have, so an issue filed for an earlier crash is found again.
  const std::string reportedType = "voxtrel::PreviousSessionCrash";
  // The exception is made without being thrown, so the report carries an error like a live one.
  // caughtAt is the time of this start; the time of a fatal signal stands in the headline.
  return CrashReport{.error = std::make_exception_ptr(PreviousSessionCrash(message)),
                     .errorType = reportedType,
                     .errorText = reportedType + ": " + message,
                     .stackTrace = frames.empty() ? std::nullopt : std::optional<std::string>(frames),
                     .caughtAt = std::chrono::system_clock::now(),
                     .deviceParameters = deviceParameters,
                     .applicationParameters = applicationParameters};
}

}  // namespace voxtrel::crash
