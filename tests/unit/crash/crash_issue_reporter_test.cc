// SPDX-License-Identifier: GPL-3.0-or-later
// Filing crash reports with the issue tracker, over a scripted tracker that keeps its issues in memory.
#include "crash/crash_issue_reporter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/run_task.h"
#include "support/scoped_env.h"
#include "support/scoped_logger.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::crash {
namespace {
using nlohmann::json;
using voxtrel::testing::runTask;

constexpr const char* kToken = "ghp_secretsecretsecretsecretsecretsecret0000";

// A tracker with open issues and pull requests; it answers what GitHub's issues API would.
class ScriptedTracker final : public platform::HttpClient {
 public:
  json open = json::array();
  std::optional<long> failWith;
  // Accepted, with this text for an answer.
  std::optional<std::string> answerWith;
  std::vector<platform::HttpRequest> requests;

  async::Task<platform::HttpResponse> send(platform::HttpRequest request) override {
    requests.push_back(request);
    if (failWith) co_return platform::HttpResponse{*failWith, R"({"message":"Bad credentials"})"};
    if (answerWith) co_return platform::HttpResponse{200, *answerWith};
    const std::string issues = "https://api.example.test/repos/voxtrel%20team/app/issues";
    if (request.method == "GET") co_return platform::HttpResponse{200, open.dump()};
    if (request.url == issues) {
      const json body = json::parse(*request.body);
      const int number = static_cast<int>(open.size()) + 1;
      open.push_back({{"number", number},
                      {"title", body["title"]},
                      {"html_url", "https://tracker.test/" + std::to_string(number)}});
      co_return platform::HttpResponse{201, open.back().dump()};
    }
    co_return platform::HttpResponse{201, "{}"};
  }
};

class CrashIssueReporterTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  CrashIssueReporterTest() { env.set("HOME", "/home/op1"); }

  CrashReport crash(const std::string& what = "boom") {
    CrashReport report;
    report.errorType = "std::runtime_error";
    report.errorText = "std::runtime_error: " + what + " at /home/op1/x";
    report.stackTrace = "#0 voxtrel::f() (/home/op1/src/f.cc:1)";
    report.deviceParameters = {{"machineId", "abc"}, {"id", "debian"}};
    return report;
  }

  bool send(CrashReport report) { return runTask(loop, reporter.handle(std::move(report))); }

  voxtrel::testing::ScopedEnv env;
  voxtrel::testing::ScopedLogger logged;
  ScriptedTracker tracker;
  std::vector<std::pair<CrashReportOutcome, std::optional<std::string>>> outcomes;
  CrashIssueReporter reporter{
      CrashReporterSettings{
          .apiHost = "https://api.example.test", .owner = "voxtrel team", .repository = "app", .token = kToken},
      tracker,
      []() -> async::Task<CrashIssueContext> {
        co_return CrashIssueContext{.version = "0.1.0+1", .headerLines = {"app=voxtrel"}, .logTail = "tail"};
      },
      [this](CrashReportOutcome outcome, const std::optional<std::string>& url) {
        outcomes.emplace_back(outcome, url);
      }};
};

TEST_F(CrashIssueReporterTest, TheFirstCrashOpensAnIssueTheSecondComments) {
  ASSERT_TRUE(send(crash()));
  ASSERT_TRUE(send(crash()));
  ASSERT_EQ(tracker.requests.size(), 4u);
  EXPECT_EQ(tracker.requests[0].method, "GET");
  EXPECT_EQ(tracker.requests[0].url,
            "https://api.example.test/repos/voxtrel%20team/app/issues?state=open&per_page=100");
  EXPECT_EQ(json::parse(*tracker.requests[1].body)["labels"], json::array({"crash"}));
  EXPECT_EQ(tracker.requests[3].url, "https://api.example.test/repos/voxtrel%20team/app/issues/1/comments");
  EXPECT_TRUE(
      json::parse(*tracker.requests[3].body)["body"].get<std::string>().starts_with("Also happened on `linux`"));
  EXPECT_EQ(outcomes, (decltype(outcomes){{CrashReportOutcome::created, "https://tracker.test/1"},
                                          {CrashReportOutcome::duplicate, "https://tracker.test/1"}}));
  EXPECT_TRUE(logged.contains("crash report appended to existing issue"));
  EXPECT_TRUE(logged.contains("issue=1"));
  for (const auto& request : tracker.requests) {
    const std::vector<std::pair<std::string, std::string>> expected{{"authorization", std::string("Bearer ") + kToken},
                                                                    {"user-agent", "voxtrel-crash-reporter"},
                                                                    {"accept", "application/vnd.github+json"},
                                                                    {"content-type", "application/json; charset=utf-8"},
                                                                    {"X-GitHub-Api-Version", "2022-11-28"}};
    EXPECT_EQ(request.headers, expected);
    const std::string body = request.body.value_or("");
    EXPECT_EQ(body.find(kToken), std::string::npos);
    EXPECT_EQ(body.find("/home/op1"), std::string::npos);
    EXPECT_EQ(body.find("machineId"), std::string::npos);
  }
  EXPECT_FALSE(logged.contains(kToken));
}

TEST_F(CrashIssueReporterTest, APullRequestWithTheSameTitleIsNotTheIssue) {
  ASSERT_TRUE(send(crash()));
  const json issue = tracker.open[0];
  tracker.open = json::array({{{"number", 7}, {"title", issue["title"]}, {"pull_request", json::object()}},
                              {{"number", "8"}, {"title", issue["title"]}},
                              {{"number", 9}, {"title", issue["title"]}, {"html_url", "https://tracker.test/9"}}});
  ASSERT_TRUE(send(crash()));
  EXPECT_EQ(tracker.requests.back().url, "https://api.example.test/repos/voxtrel%20team/app/issues/9/comments");
  EXPECT_EQ(outcomes.back(), (std::pair<CrashReportOutcome, std::optional<std::string>>{CrashReportOutcome::duplicate,
                                                                                        "https://tracker.test/9"}));
}

TEST_F(CrashIssueReporterTest, ARefusalIsAFailureWithTheAnswerQuoted) {
  tracker.failWith = 401;
  EXPECT_FALSE(send(crash()));
  EXPECT_EQ(outcomes, (decltype(outcomes){{CrashReportOutcome::failed, std::nullopt}}));
  EXPECT_TRUE(logged.contains("crash issue submission failed"));
  EXPECT_TRUE(logged.contains("GitHub API returned 401: ")) << logged.text();
  EXPECT_TRUE(logged.contains("Bad credentials")) << logged.text();
  EXPECT_FALSE(logged.contains(kToken));
}

// The tracker's answer is read as a stranger's text: what is not JSON, or nests far deeper than any
// answer of the API, fails the send with the reason, and costs no more than its length.
TEST_F(CrashIssueReporterTest, AnAnswerThatIsNotTheApisFailsTheSend) {
  const std::vector<std::pair<std::string, std::string>> answers{
      {R"([{"number": 1, "title": )", "a syntax error at byte"},
      {std::string(200'000, '[') + std::string(200'000, ']'), "nesting deeper than 64 levels"},
  };
  for (const auto& [answer, reason] : answers) {
    tracker.answerWith = answer;
    outcomes.clear();
    logged.clear();
    EXPECT_FALSE(send(crash()));
    EXPECT_EQ(outcomes, (decltype(outcomes){{CrashReportOutcome::failed, std::nullopt}}));
    EXPECT_TRUE(logged.contains("crash issue submission failed")) << logged.text();
    EXPECT_TRUE(logged.contains("GitHub API answered with " + reason)) << logged.text();
  }
}

TEST_F(CrashIssueReporterTest, WithoutACompleteHttpsConfigurationNothingIsSent) {
  for (const auto& settings :
       {CrashReporterSettings{.apiHost = "http://api.example.test", .owner = "o", .repository = "r", .token = kToken},
        CrashReporterSettings{.apiHost = "https://api.example.test", .owner = "o", .repository = "r"}}) {
    EXPECT_FALSE(settings.canSend());
    CrashIssueReporter unconfigured(
        settings, tracker, [] { return async::Task<CrashIssueContext>{}; },
        [this](CrashReportOutcome o, const auto& url) { outcomes.emplace_back(o, url); });
    EXPECT_FALSE(runTask(loop, unconfigured.handle(crash())));
  }
  EXPECT_TRUE(tracker.requests.empty());
  EXPECT_EQ(outcomes.size(), 2u);
}

TEST(PercentEncodingTest, PathSegmentsCannotChangeThePath) {
  EXPECT_EQ(percentEncodeSegment("voxtrel-app_1.0~x"), "voxtrel-app_1.0~x");
  EXPECT_EQ(percentEncodeSegment("../../user?x=1#y"), "..%2F..%2Fuser%3Fx%3D1%23y");
  EXPECT_EQ(percentEncodeSegment("ä b"), "%C3%A4%20b");
}

}  // namespace
}  // namespace voxtrel::crash
