// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "crash/crash_issue_payload.h"
#include "crash/crash_report.h"
#include "crash/crash_reporter_settings.h"
#include "platform/http_client.h"
#include "async/task.h"

namespace voxtrel::crash {

// An answer of the issue tracker outside 200–299.
class HttpStatusError : public std::runtime_error {
 public:
  HttpStatusError(const std::string& message, std::string url) : std::runtime_error(message), _url(std::move(url)) {}
  [[nodiscard]] const std::string& url() const { return _url; }

 private:
  std::string _url;
};

// Files crash reports with the issue tracker's REST API (GitHub's issues API): a new issue labelled
// "crash", or a comment on the open issue with the same title, so one defect gathers its occurrences.
// Nothing is retried or queued; every failure is logged and told as `failed`.
class CrashIssueReporter {
 public:
  using OutcomeListener = std::function<void(CrashReportOutcome, const std::optional<std::string>& issueUrl)>;
  // The log tail and session header, read when a report is sent.
  using ContextSource = std::function<async::Task<CrashIssueContext>()>;

  CrashIssueReporter(CrashReporterSettings settings, platform::HttpClient& http, ContextSource context,
                     OutcomeListener outcome);

  [[nodiscard]] bool canSend() const { return _settings.canSend(); }
  // True when the report was filed or added to an issue.
  [[nodiscard]] async::Task<bool> handle(CrashReport report);

 private:
  struct ExistingIssue {
    std::int64_t number = 0;
    std::optional<std::string> url;
  };

  [[nodiscard]] async::Task<std::optional<ExistingIssue>> _findOpenDuplicate(const std::string& title);
  [[nodiscard]] async::Task<std::optional<std::string>> _createIssue(const CrashIssuePayload& payload);
  [[nodiscard]] async::Task<void> _appendComment(std::int64_t number, const std::string& comment);
  // The answer decoded as JSON (null for an empty body); raises for a status outside 200–299.
  [[nodiscard]] async::Task<nlohmann::json> _request(std::string method, std::string path,
                                                     std::optional<std::string> body);
  [[nodiscard]] std::string _issuesPath() const;
  void _notify(CrashReportOutcome outcome, const std::optional<std::string>& url) const;

  CrashReporterSettings _settings;
  platform::HttpClient& _http;
  ContextSource _context;
  OutcomeListener _outcome;
};

// A path segment with everything but unreserved characters percent-encoded, so an owner or repository
// name can never change which path is asked for.
[[nodiscard]] std::string percentEncodeSegment(std::string_view segment);

}  // namespace voxtrel::crash
