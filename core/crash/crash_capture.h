// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "crash/crash_issue_reporter.h"
#include "crash/crash_report.h"
#include "async/event_loop.h"
#include "async/life_token.h"

namespace voxtrel::crash {

// What reaches crash capture:
//  - exceptions escaping detached tasks and loop callbacks (the async core's uncaught-error handler),
//  - exceptions escaping the window toolkit's signal handlers (the window installs the toolkit's
//    exception handler, which reports here with the toolkit named as the source),
//  - a previous session's fatal signal or unexpected termination, found at start-up (see fatal_errors.h).
// Each is logged as "Unhandled error" and, once the window can show it, offered on the crash page.

// How the user is told what became of a sent report; absent for `disabled`.
struct CrashOutcomeNotice {
  std::string title;
  std::optional<std::string> description;
  bool success = true;
  std::chrono::seconds duration{5};
};
[[nodiscard]] std::optional<CrashOutcomeNotice> crashOutcomeNotice(CrashReportOutcome outcome,
                                                                   const std::optional<std::string>& issueUrl);

// The window's side: the crash page and the notices.
class CrashPresenter {
 public:
  virtual ~CrashPresenter() = default;
  // Shows the page for `report` above everything; `send` files it (offered only when `canSend`), `close`
  // drops it. Exactly one of them is called, once.
  virtual void showCrashPage(const CrashReport& report, bool canSend, std::function<void()> send,
                             std::function<void()> close) = 0;
  virtual void showNotice(const CrashOutcomeNotice& notice) = 0;
};

class CrashCapture {
 public:
  static constexpr std::chrono::milliseconds kEqualErrorWindow{3000};
  static constexpr std::chrono::milliseconds kHandlerLimit{30000};

  // Reports are sent with `http` to where `settings` say, when they say enough to send at all.
  CrashCapture(ParameterList deviceParameters, ParameterList applicationParameters, CrashReporterSettings settings,
               platform::HttpClient& http, CrashIssueReporter::ContextSource context);
  CrashCapture(const CrashCapture&) = delete;
  CrashCapture& operator=(const CrashCapture&) = delete;
  ~CrashCapture();

  // From now on the uncaught-error handler reports here; the destructor puts the logging one back.
  void installUncaughtHandler();
  // The window's presenter, once it can show pages; null again when it goes.
  void setPresenter(CrashPresenter* presenter) { _presenter = presenter; }

  // Logs the error and, when a window can show it and no crash page is open, opens one on the next loop
  // turn. The same error (same type and message) again within 3 seconds is skipped.
  void report(std::exception_ptr error, std::optional<std::string> frameworkDetails = std::nullopt);
  // A report built elsewhere.
  void reportCollected(CrashReport report);
  // The previous session's crash, when `marker` tells of one (see fatal_errors.h).
  void reportPreviousCrash(const std::filesystem::path& marker);
  // The report of `error` as crash capture collects it.
  [[nodiscard]] CrashReport collect(std::exception_ptr error, std::optional<std::string> frameworkDetails) const;

  [[nodiscard]] bool isShowing() const { return _showing; }
  // Without a complete configuration "Send report" is not offered at all, rather than offered and failing.
  [[nodiscard]] bool canSend() const { return _reporter.canSend(); }

 private:
  struct Recent {
    std::string type;
    std::string message;
    async::MonotonicTime at;
  };

  [[nodiscard]] bool _isRepeat(const CrashReport& report);
  void _logCrashReport(const CrashReport& report) const;
  void _present(CrashReport report);
  void _send(CrashReport report);
  void _showReportResult(CrashReportOutcome outcome, const std::optional<std::string>& issueUrl);

  ParameterList _deviceParameters;
  ParameterList _applicationParameters;
  CrashIssueReporter _reporter;
  CrashPresenter* _presenter = nullptr;
  bool _showing = false;
  std::deque<Recent> _recent;
  async::LifeToken _life;
};

}  // namespace voxtrel::crash
