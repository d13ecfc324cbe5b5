// SPDX-License-Identifier: GPL-3.0-or-later
#include "crash/crash_capture.h"

#include <algorithm>

#include "error_handling.h"
#include "crash/fatal_errors.h"
#include "crash/device_parameters.h"
#include "logging/log.h"
#include "logging/log_bootstrap.h"
#include "async/main_loop.h"
#include "async/with_timeout.h"
#include "logging/stack_trace.h"

namespace voxtrel::crash {
namespace {

// Turns caught exceptions and the previous session's crash into reports, logs them and offers them
// to the user for sending. Everything meets in reportCollected: the repeat check, then the log
// entry, then a page posted to the main loop. The page's send callback starts a detached coroutine
// around the reporter, whose outcome comes back through the listener set in the constructor and is
// shown as a notice. _showing keeps it to one page at a time. _presenter can be null, so it is
// tested again once the loop or the network has been waited for.
constexpr const char* kCategory = "crash";

logging::LogValue::Map asMap(const ParameterList& parameters) {
  logging::LogValue::Map map;
  for (const auto& [key, value] : parameters) map.emplace_back(key, value);
  return map;
}

}  // namespace

std::optional<CrashOutcomeNotice> crashOutcomeNotice(CrashReportOutcome outcome,
                                                     const std::optional<std::string>& issueUrl) {
  switch (outcome) {
    case CrashReportOutcome::disabled:
      return std::nullopt;
    case CrashReportOutcome::created:
      return CrashOutcomeNotice{"Crash report submitted", issueUrl, true, std::chrono::seconds(5)};
    case CrashReportOutcome::duplicate:
      return CrashOutcomeNotice{"Crash report added to an existing issue", issueUrl, true, std::chrono::seconds(5)};
    case CrashReportOutcome::failed:
      // The description, which holds the issue's address after a success, carries advice here.
      return CrashOutcomeNotice{"Crash report could not be sent", "Export logs from Settings and attach them manually.",
                                false, std::chrono::seconds(6)};
  }
  // Reached only by a value that is none of the enumerators; the switch has no default, so a
  // compiler can warn when a new one is left out.
  return std::nullopt;
}

CrashCapture::CrashCapture(ParameterList deviceParameters, ParameterList applicationParameters,
                           CrashReporterSettings settings, platform::HttpClient& http,
                           CrashIssueReporter::ContextSource context)
    : _deviceParameters(std::move(deviceParameters)),
      _applicationParameters(std::move(applicationParameters)),
      _reporter(std::move(settings), http, std::move(context),
                [this](CrashReportOutcome outcome, const std::optional<std::string>& url) {
                  _showReportResult(outcome, url);
                }) {
  // canSend() asks _reporter, which the initializer list has already built.
  logging::log().info("error handling ready", kCategory, {{"canSend", canSend()}});
}

CrashCapture::~CrashCapture() {
  // Ended first, so a page still queued on the loop finds out and leaves this object alone.
  _life.end();
  // Back to logging the error, which needs nothing of this object.
  setUncaughtErrorHandler(&logging::logUncaughtError);
}

void CrashCapture::installUncaughtHandler() {
  setUncaughtErrorHandler([this](std::exception_ptr error) {
    logging::logUncaughtError(error);
    report(error);
  });
}

// The device parameters go in as they were given, unfiltered; _logCrashReport filters what it
// writes.
CrashReport CrashCapture::collect(std::exception_ptr error, std::optional<std::string> frameworkDetails) const {
  return {.error = error,
          .errorType = errorTypeName(error),
          .errorText = describeError(error),
          .stackTrace = logging::stackTraceOf(error),
          .caughtAt = async::mainLoop().wallNow(),
          .deviceParameters = _deviceParameters,
          .applicationParameters = _applicationParameters,
          .frameworkDetails = std::move(frameworkDetails)};
}

void CrashCapture::report(std::exception_ptr error, std::optional<std::string> frameworkDetails) {
  reportCollected(collect(std::move(error), std::move(frameworkDetails)));
}

void CrashCapture::reportCollected(CrashReport report) {
  // Tested before anything else, so a repeat gets neither a log entry here nor a page.
  if (_isRepeat(report)) return;
  _logCrashReport(report);
  _present(std::move(report));
}

void CrashCapture::reportPreviousCrash(const std::filesystem::path& marker) {
  if (auto previous = takePreviousCrash(marker, _deviceParameters, _applicationParameters)) {
    reportCollected(std::move(*previous));
  }
}

bool CrashCapture::_isRepeat(const CrashReport& report) {
  const auto now = async::mainLoop().monotonicNow();
  std::erase_if(_recent, [&](const Recent& recent) { return now - recent.at > kEqualErrorWindow; });
  const auto message = report.errorText;
  const bool repeat = std::any_of(_recent.begin(), _recent.end(), [&](const Recent& recent) {
    return recent.type == report.errorType && recent.message == message;
  });
  // A repeat does not renew its entry, so the window runs from the first report: an error thrown
  // every second is taken at 0 s, skipped at 1, 2 and 3 s, and taken again at 4 s.
  if (!repeat) _recent.push_back({report.errorType, message, now});
  return repeat;
}

void CrashCapture::_logCrashReport(const CrashReport& report) const {
  logging::log().error("Unhandled error", kCategory,
                       {.error = report.error,
                        .fields = {{"error_type", report.errorType},
                                   {"platform", report.platform},
                                   {"device", asMap(safeDeviceParameters(report.deviceParameters))},
                                   {"application", asMap(report.applicationParameters)}},
                        .stackTrace = report.stackTrace});
}

void CrashCapture::_present(CrashReport report) {
  // Without a window there is nowhere to show it; it is logged all the same.
  if (_presenter == nullptr || _showing) return;
  // Set before posting, so a second error in the same turn is logged but queues no second page.
  _showing = true;
  // After the error's own handling has finished.
  async::mainLoop().post([this, life = _life.watch(), report = std::move(report)]() mutable {
    // The life token is tested first: _presenter is a member and must not be read once this object
    // is gone.
    if (life.ended() || _presenter == nullptr) {
      // Only the window has gone: without clearing the flag no later error would get a page.
      if (!life.ended()) _showing = false;
      return;
    }
    // std::function needs a copyable target, so the send callback shares one copy of the report,
    // which outlives this lambda.
    const auto sent = std::make_shared<CrashReport>(report);
    _presenter->showCrashPage(
        report, canSend(),
        [this, sent] {
          _showing = false;
          _send(*sent);
        },
        [this] { _showing = false; });
  });
}

void CrashCapture::_send(CrashReport report) {
  // Coroutines with parameters, not captures: a lambda's captures would not outlive its first suspension.
  auto sending = [](CrashIssueReporter& reporter, CrashReport sent) -> async::Task<void> {
    co_await reporter.handle(std::move(sent));
  };
  [](async::Task<void> work) -> async::Task<void> {
    // The reporter's own limits end a stuck request; this only stops waiting for it.
    if (!co_await async::withTimeout(std::move(work), kHandlerLimit)) {
      logging::log().warn("crash report handler timed out", kCategory);
    }
  }(sending(_reporter, std::move(report)))
                                    .detach();
}

void CrashCapture::_showReportResult(CrashReportOutcome outcome, const std::optional<std::string>& issueUrl) {
  const auto notice = crashOutcomeNotice(outcome, issueUrl);
  // The window may have gone while the report was on its way.
  if (!notice || _presenter == nullptr) return;
  try {
    _presenter->showNotice(*notice);
  } catch (...) {
    // A notice that cannot be shown changes nothing about the report.
  }
}

}  // namespace voxtrel::crash
