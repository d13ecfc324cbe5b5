// SPDX-License-Identifier: GPL-3.0-or-later
#include "crash/crash_issue_reporter.h"

#include <nlohmann/json.hpp>

#include "common/bounded_json.h"
#include "common/trim.h"
#include "logging/log.h"

namespace voxtrel::crash {
namespace {

using nlohmann::json;
// Sends one crash report to the issue tracker and tells a listener what became of it. handle
// builds the payload, looks for an open issue with the same title, and then either comments on
// that issue or creates a new one. The three calls go through _request, which turns a bad status
// or unreadable answer into an exception. Any exception on the way ends in handle's catch, so its
// caller sees false and the listener sees `failed`.
constexpr const char* kCategory = "crash";
constexpr std::size_t kQuotedAnswerLimit = 500;

std::optional<std::string> webAddress(const json& object) {
  // The order matters: operator[] on a const json needs an object that has the key, so both are
  // tested before the value is read.
  if (!object.is_object() || !object.contains("html_url") || !object["html_url"].is_string()) return std::nullopt;
  const auto text = object["html_url"].get<std::string>();
  // An address with another scheme counts as none; the report still counts as filed, only without
  // a link.
  if (!text.starts_with("https://") && !text.starts_with("http://")) return std::nullopt;
  return text;
}

}  // namespace

std::string percentEncodeSegment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : segment) {
    // A plain char may be negative, which std::isalnum does not accept and which would spoil the
    // shift below.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      // The high half of the byte comes first: '/' is 0x2F and becomes "%2F", so "a/b" gives
      // "a%2Fb".
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

CrashIssueReporter::CrashIssueReporter(CrashReporterSettings settings, platform::HttpClient& http,
                                       ContextSource context, OutcomeListener outcome)
    : _settings(std::move(settings)), _http(http), _context(std::move(context)), _outcome(std::move(outcome)) {}

async::Task<bool> CrashIssueReporter::handle(CrashReport report) {
  std::exception_ptr failure;
  try {
    // Thrown inside the try, so a missing configuration is logged and told like any other failure.
    if (!_settings.canSend()) throw std::runtime_error("The crash reporter is not configured");
    const CrashIssuePayload payload = buildCrashIssuePayload(report, co_await _context());
    if (const auto existing = co_await _findOpenDuplicate(payload.title)) {
      // Told as a duplicate only after the comment was accepted; if this throws, the outcome is
      // `failed`.
      co_await _appendComment(existing->number, payload.comment);
      logging::log().info("crash report appended to existing issue", kCategory, {{"issue", existing->number}});
      _notify(CrashReportOutcome::duplicate, existing->url);
    } else {
      _notify(CrashReportOutcome::created, co_await _createIssue(payload));
    }
    // _notify swallows what the listener throws, so a failing notice cannot turn a sent report
    // into a failed one.
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  logging::log().error("crash issue submission failed", kCategory, failure);
  _notify(CrashReportOutcome::failed, std::nullopt);
  co_return false;
}

std::string CrashIssueReporter::_issuesPath() const {
  return "/repos/" + percentEncodeSegment(_settings.owner) + "/" + percentEncodeSegment(_settings.repository) +
         "/issues";
}

async::Task<std::optional<CrashIssueReporter::ExistingIssue>> CrashIssueReporter::_findOpenDuplicate(
    const std::string& title) {
  // One answer of up to 100 open issues is searched; no further page is asked for.
  const json issues = co_await _request("GET", _issuesPath() + "?state=open&per_page=100", std::nullopt);
  // An empty body arrives as null and ends here too, which leads to a new issue.
  if (!issues.is_array()) co_return std::nullopt;
  for (const auto& issue : issues) {
    // GitHub lists pull requests among the issues and marks them with this key.
    if (!issue.is_object() || issue.contains("pull_request")) continue;
    // Titles must be equal to the letter, and the first match wins.
    if (!issue.contains("title") || !issue["title"].is_string() || issue["title"].get<std::string>() != title) continue;
    if (!issue.contains("number") || !issue["number"].is_number_integer()) continue;
    co_return ExistingIssue{.number = issue["number"].get<std::int64_t>(), .url = webAddress(issue)};
  }
  co_return std::nullopt;
}

async::Task<std::optional<std::string>> CrashIssueReporter::_createIssue(const CrashIssuePayload& payload) {
  const json request = {{"title", payload.title}, {"body", payload.body}, {"labels", json::array({"crash"})}};
  const json created = co_await _request("POST", _issuesPath(), request.dump());
  co_return webAddress(created);
}

async::Task<void> CrashIssueReporter::_appendComment(std::int64_t number, const std::string& comment) {
  const json request = {{"body", comment}};
  // The answer is dropped; only an exception matters. For issue 12 the path ends in
  // "/issues/12/comments".
  co_await _request("POST", _issuesPath() + "/" + std::to_string(number) + "/comments", request.dump());
}

async::Task<json> CrashIssueReporter::_request(std::string method, std::string path, std::optional<std::string> body) {
  platform::HttpRequest request{.method = std::move(method),
                                .url = _settings.apiHost + path,
                                .headers = {{"authorization", "Bearer " + _settings.token},
                                            {"user-agent", "voxtrel-crash-reporter"},
                                            {"accept", "application/vnd.github+json"},
                                            {"content-type", "application/json; charset=utf-8"},
                                            {"X-GitHub-Api-Version", "2022-11-28"}},
                                .body = std::move(body),
                                .caFile = _settings.caFile};
  // Copied before the request is moved away, since the errors below quote it.
  const std::string url = request.url;
  const platform::HttpResponse response = co_await _http.send(std::move(request));
  // A redirect status that reaches this point is an error as well.
  if (response.status < 200 || response.status > 299) {
    throw HttpStatusError("GitHub API returned " + std::to_string(response.status) + ": " +
                              _clip(response.body, kQuotedAnswerLimit, "..."),
                          url);
  }
  // An empty answer becomes null, which the callers read as no list or no address.
  if (trim(response.body).empty()) co_return json();
  // The answer is a stranger's text: one that is not JSON, or nests deeper than any answer of the API,
  // fails the send.
  BoundedJson answer = readBoundedJson(response.body);
  if (!answer.problem.empty()) throw std::runtime_error("GitHub API answered with " + answer.problem + ": " + url);
  co_return std::move(answer.value);
}

void CrashIssueReporter::_notify(CrashReportOutcome outcome, const std::optional<std::string>& url) const {
  try {
    if (_outcome) _outcome(outcome, url);
  } catch (...) {
    // Telling the outcome is a courtesy; failing to tell it changes nothing that was sent.
  }
}

}  // namespace voxtrel::crash
