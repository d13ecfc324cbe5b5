// SPDX-License-Identifier: GPL-3.0-or-later
// Errors that nothing else handles: logged once, shown on one crash page, sent only when asked.
#include "crash/crash_capture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "error_handling.h"
#include "support/run_task.h"
#include "support/scoped_logger.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::crash {
namespace {
using namespace std::chrono_literals;

class FakePresenter final : public CrashPresenter {
 public:
  struct Page {
    CrashReport report;
    bool canSend;
    std::function<void()> send, close;
  };
  std::vector<Page> pages;
  std::vector<CrashOutcomeNotice> notices;

  void showCrashPage(const CrashReport& report, bool canSend, std::function<void()> send,
                     std::function<void()> close) override {
    pages.push_back({report, canSend, std::move(send), std::move(close)});
  }
  void showNotice(const CrashOutcomeNotice& notice) override { notices.push_back(notice); }
};

class AcceptingTracker final : public platform::HttpClient {
 public:
  int requests = 0;
  async::Task<platform::HttpResponse> send(platform::HttpRequest request) override {
    ++requests;
    if (request.method == "GET") co_return platform::HttpResponse{200, "[]"};
    co_return platform::HttpResponse{201, R"({"html_url": "https://tracker.test/1"})"};
  }
};

class CrashCaptureTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  CrashCapture make(CrashReporterSettings settings) {
    return CrashCapture({{"id", "debian"}, {"machineId", "0123abcd"}}, {{"version", "0.1.0"}}, std::move(settings),
                        tracker,
                        []() -> async::Task<CrashIssueContext> { co_return CrashIssueContext{.version = "0.1.0+1"}; });
  }
  static std::exception_ptr error(const char* what) { return std::make_exception_ptr(std::runtime_error(what)); }

  voxtrel::testing::ScopedLogger logged;
  AcceptingTracker tracker;
  FakePresenter presenter;
  CrashReporterSettings configured{
      .apiHost = "https://api.example.test", .owner = "o", .repository = "r", .token = "secret-token"};
};

TEST_F(CrashCaptureTest, OnePageAtATimeAndEqualErrorsWithinThreeSecondsOnce) {
  CrashCapture capture = make(configured);
  capture.setPresenter(&presenter);
  capture.report(error("first"));
  EXPECT_TRUE(presenter.pages.empty()) << "the page opens on the next turn, after the error's own handling";
  EXPECT_TRUE(capture.isShowing());
  loop.runUntilIdle();
  ASSERT_EQ(presenter.pages.size(), 1u);
  EXPECT_TRUE(presenter.pages[0].canSend);
  EXPECT_EQ(logged.count("Unhandled error"), 1u);
  EXPECT_TRUE(logged.contains("error_type=\"std::runtime_error\""));
  EXPECT_FALSE(logged.contains("machineId"));

  capture.report(error("first"));
  EXPECT_EQ(logged.count("Unhandled error"), 1u) << "the same error again at once";
  capture.report(error("second"));
  loop.runUntilIdle();
  EXPECT_EQ(logged.count("Unhandled error"), 2u) << "another error is logged";
  EXPECT_EQ(presenter.pages.size(), 1u) << "but opens no second page";

  presenter.pages[0].close();
  EXPECT_FALSE(capture.isShowing());
  loop.advance(3100ms);
  capture.report(error("first"));
  loop.runUntilIdle();
  EXPECT_EQ(presenter.pages.size(), 2u) << "after the page closed and three seconds passed";
  EXPECT_EQ(tracker.requests, 0) << "nothing is sent without the user asking";
}

TEST_F(CrashCaptureTest, SendFilesTheReportAndTellsTheOutcome) {
  CrashCapture capture = make(configured);
  capture.setPresenter(&presenter);
  capture.report(error("boom"));
  loop.runUntilIdle();
  ASSERT_EQ(presenter.pages.size(), 1u);
  presenter.pages[0].send();
  loop.runUntilIdle();
  EXPECT_EQ(tracker.requests, 2);
  ASSERT_EQ(presenter.notices.size(), 1u);
  EXPECT_EQ(presenter.notices[0].title, "Crash report submitted");
  EXPECT_EQ(presenter.notices[0].description, "https://tracker.test/1");
  EXPECT_FALSE(logged.contains("secret-token"));
}

TEST_F(CrashCaptureTest, WithoutAConfigurationSendIsNotOffered) {
  CrashCapture capture = make({});
  capture.setPresenter(&presenter);
  capture.report(error("boom"));
  loop.runUntilIdle();
  ASSERT_EQ(presenter.pages.size(), 1u);
  EXPECT_FALSE(presenter.pages[0].canSend);
}

TEST_F(CrashCaptureTest, ErrorsEscapingDetachedTasksReachThePage) {
  CrashCapture capture = make(configured);
  capture.setPresenter(&presenter);
  capture.installUncaughtHandler();
  []() -> async::Task<void> {
    co_await async::nextTurn();
    throw std::logic_error("escaped");
  }()
              .detach();
  loop.runUntilIdle();
  ASSERT_EQ(presenter.pages.size(), 1u);
  EXPECT_EQ(presenter.pages[0].report.errorType, "std::logic_error");
  EXPECT_TRUE(presenter.pages[0].report.stackTrace.has_value());
  EXPECT_TRUE(logged.contains(R"(FATAL crash     msg="Uncaught asynchronous error")")) << logged.text();
  EXPECT_TRUE(logged.contains("Unhandled error"));
}

TEST(CrashOutcomeNoticeTest, EachOutcomeItsNotice) {
  EXPECT_FALSE(crashOutcomeNotice(CrashReportOutcome::disabled, std::nullopt));
  const auto created = crashOutcomeNotice(CrashReportOutcome::created, "https://x/1");
  EXPECT_EQ(created->title, "Crash report submitted");
  EXPECT_EQ(created->duration, 5s);
  EXPECT_EQ(crashOutcomeNotice(CrashReportOutcome::duplicate, std::nullopt)->title,
            "Crash report added to an existing issue");
  const auto failed = crashOutcomeNotice(CrashReportOutcome::failed, "https://x/1");
  EXPECT_EQ(failed->title, "Crash report could not be sent");
  EXPECT_EQ(failed->description, "Export logs from Settings and attach them manually.");
  EXPECT_FALSE(failed->success);
  EXPECT_EQ(failed->duration, 6s);
}

}  // namespace
}  // namespace voxtrel::crash
