// SPDX-License-Identifier: GPL-3.0-or-later
// The crash reporter over the real HTTPS client against a loopback stand-in for the issue tracker, with a
// certificate made for the test and trusted as the reporter's CA file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "crash/crash_issue_reporter.h"
#include "platform/curl_http_client.h"
#include "support/run_task.h"
#include "support/scoped_env.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

extern char** environ;

namespace voxtrel::crash {
namespace {
using nlohmann::json;
using voxtrel::testing::runTask;

constexpr const char* kToken = "ghp_loopbackloopbackloopbackloopback0000";

// The tracker script in a child process, serving on a port it chose itself.
class LoopbackTracker {
 public:
  LoopbackTracker(const std::filesystem::path& folder, const std::optional<std::string>& pullRequestTitle) {
    const std::string key = (folder / "key.pem").string();
    cert = folder / "cert.pem";
    record = folder / "requests.jsonl";
    const std::string makeCert = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key + " -out " + cert.string() +
                                 " -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null";
    if (std::system(makeCert.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
    const std::string portFile = (folder / "port").string();
    std::vector<std::string> arguments{
        "/bin/sh", "-c",
        "exec /usr/bin/python3 " VOXTREL_TESTS_DIR "/support/loopback_tracker.py " + cert.string() + " " + key + " " +
            record.string() + (pullRequestTitle ? " --pull-request-title '" + *pullRequestTitle + "'" : "") + " > " +
            portFile};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("no tracker");
    for (int tries = 0; tries < 200 && port == 0; ++tries) {
      std::ifstream(portFile) >> port;
      if (port == 0) usleep(50'000);
    }
    if (port == 0) throw std::runtime_error("the tracker did not start");
  }
  ~LoopbackTracker() {
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, nullptr, 0);
  }
  [[nodiscard]] std::vector<json> requests() const {
    std::vector<json> lines;
    std::ifstream file(record);
    for (std::string line; std::getline(file, line);) lines.push_back(json::parse(line));
    return lines;
  }

  std::filesystem::path cert, record;
  int port = 0;

 private:
  pid_t _pid = 0;
};

class CrashReporterLoopbackTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  CrashReporterLoopbackTest() { env.set("HOME", "/home/op1"); }

  CrashIssueReporter reporter(const LoopbackTracker& tracker, std::string token = kToken) {
    return CrashIssueReporter(
        CrashReporterSettings{.apiHost = "https://127.0.0.1:" + std::to_string(tracker.port),
                              .owner = "voxtrel",
                              .repository = "voxtrel",
                              .token = std::move(token),
                              .caFile = tracker.cert},
        http, []() -> async::Task<CrashIssueContext> { co_return CrashIssueContext{.version = "0.1.0+1"}; },
        [this](CrashReportOutcome outcome, const std::optional<std::string>&) { outcomes.push_back(outcome); });
  }
  static CrashReport crash() {
    CrashReport report;
    report.errorType = "std::runtime_error";
    report.errorText = "std::runtime_error: boom in /home/op1/file";
    report.stackTrace = "#0 voxtrel::boom() (/home/op1/src/boom.cc:3)";
    return report;
  }

  voxtrel::testing::ScopedEnv env;
  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::TempDir folder;
  platform::CurlHttpClient http;
  std::vector<CrashReportOutcome> outcomes;
};

TEST_F(CrashReporterLoopbackTest, TwoEqualCrashesOpenAnIssueThenCommentOverHttps) {
  LoopbackTracker tracker(folder.path(), std::nullopt);
  auto sender = reporter(tracker);
  EXPECT_TRUE(runTask(loop, sender.handle(crash())));
  EXPECT_TRUE(runTask(loop, sender.handle(crash())));
  EXPECT_EQ(outcomes, (std::vector{CrashReportOutcome::created, CrashReportOutcome::duplicate}));
  const auto requests = tracker.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1]["path"], "/repos/voxtrel/voxtrel/issues");
  EXPECT_EQ(json::parse(requests[1]["body"].get<std::string>())["labels"], json::array({"crash"}));
  EXPECT_EQ(requests[3]["path"], "/repos/voxtrel/voxtrel/issues/1/comments");
  for (const auto& request : requests) {
    EXPECT_EQ(request["headers"]["authorization"], std::string("Bearer ") + kToken);
    EXPECT_EQ(request["headers"]["X-GitHub-Api-Version"], "2022-11-28");
    const std::string body = request["body"];
    EXPECT_EQ(body.find(kToken), std::string::npos);
    EXPECT_EQ(body.find("/home/op1"), std::string::npos);
  }
  EXPECT_FALSE(logged.contains(kToken));
}

TEST_F(CrashReporterLoopbackTest, APullRequestOfTheSameTitleIsSkipped) {
  const std::string title = "[crash] std::runtime_error · 0.1.0+1 · linux · voxtrel::boom()";
  LoopbackTracker tracker(folder.path(), title);
  auto sender = reporter(tracker);
  EXPECT_TRUE(runTask(loop, sender.handle(crash())));
  EXPECT_EQ(outcomes, (std::vector{CrashReportOutcome::created}));
  EXPECT_EQ(tracker.requests().back()["path"], "/repos/voxtrel/voxtrel/issues");
}

TEST_F(CrashReporterLoopbackTest, ARefusedTokenFailsWithTheServicesAnswerAndAnUntrustedServerIsRefused) {
  LoopbackTracker tracker(folder.path(), std::nullopt);
  auto refused = reporter(tracker, "refused");
  EXPECT_FALSE(runTask(loop, refused.handle(crash())));
  EXPECT_EQ(outcomes, (std::vector{CrashReportOutcome::failed}));
  EXPECT_TRUE(logged.contains("crash issue submission failed"));
  EXPECT_TRUE(logged.contains("GitHub API returned 401: ")) << logged.text();
  EXPECT_TRUE(logged.contains("Bad credentials"));

  // Without the test's certificate the server is a stranger, and nothing is sent to it.
  CrashIssueReporter untrusting(
      CrashReporterSettings{.apiHost = "https://127.0.0.1:" + std::to_string(tracker.port),
                            .owner = "o",
                            .repository = "r",
                            .token = kToken},
      http, []() -> async::Task<CrashIssueContext> { co_return CrashIssueContext{.version = "x"}; },
      [this](CrashReportOutcome outcome, const std::optional<std::string>&) { outcomes.push_back(outcome); });
  EXPECT_FALSE(runTask(loop, untrusting.handle(crash())));
  EXPECT_EQ(outcomes.back(), CrashReportOutcome::failed);
  EXPECT_EQ(tracker.requests().size(), 1u);
}

}  // namespace
}  // namespace voxtrel::crash
