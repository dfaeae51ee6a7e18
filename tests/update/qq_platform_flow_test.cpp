// The QQ hall edition asks the platform's web service for the recommended
// server, logs in with its answer and reports the visit; a local stand-in
// plays the platform.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/wide_format.h"
#include "config/message_table.h"
#include "support/local_http_server.h"
#include "support/main_window_fixture.h"
#include "update/partner_platform_test_seam.h"
#include "update/update_flags.h"

namespace {

// The point the tests click, which they expect to land on the QQ start button of the test window.
constexpr int kQQStartX = 1000;
constexpr int kQQStartY = 540;

// Plays the platform with two endpoints on a local server and records every request target. The
// handlers run on the server's threads, so the answer and the targets are touched only under
// m_mutex.
class QQPlatformFlowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Answers with whatever SetAnswer stored last. A test sets the answer before pressing start,
    // because the request goes out on the click.
    m_platform.server().Get("/nlaucher/recommend.php", [this](const httplib::Request& request, httplib::Response& response) {
      Record(request);
      std::lock_guard<std::mutex> lock(m_mutex);
      response.set_content(m_answer, "text/plain");
    });
    m_platform.server().Get("/nlaucher/lastvisit.php", [this](const httplib::Request& request, httplib::Response& response) {
      Record(request);
      response.set_content("ok", "text/plain");
    });
    m_platform.Start();
    // Points the launcher's platform requests at the local server; the unreachable-platform test
    // overrides this before pressing start.
    SetPartnerPlatformHostForTest(m_platform.Url(""));
    StartProcess(8);
    // The openid, openkey and MutexKey given here come back, in this order, as the first
    // parameters of the recommend request.
    m_settings->WriteCmdLine(8, L"openid=O1&openkey=K1&MutexKey=m");
  }

  // The updates are finished: the start button is enabled, as the update steps leave it.
  TestMainWindow& OpenFinishedWindow() {
    TestMainWindow& window = OpenWindow();
    G_IF_GAME_UPDATE_FINISH = true;
    window.QQStartButton().EnableWindow(true);
    return window;
  }

  // Presses the start button and runs the idle processing until the answer is delivered.
  void PressStartAndWait(TestMainWindow& window) {
    window.DispatchClickAt({kQQStartX, kQQStartY});
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // m_requests counts 1 right after the click, as the disabling test checks. The loop ends once
    // the idle processing has delivered the answer and the count is back to 0, or after 15
    // seconds, which the assertion then reports.
    while (m_requests->GetCount() != 0 && std::chrono::steady_clock::now() < limit) {
      window.OnKickIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(m_requests->GetCount(), 0u);
  }

  void SetAnswer(const std::string& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = answer;
  }

  std::vector<std::string> Targets() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_targets;
  }

  LocalHttpServer m_platform;

 private:
  void Record(const httplib::Request& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_targets.push_back(request.target);
  }

  std::mutex m_mutex;
  std::string m_answer;
  std::vector<std::string> m_targets;
};

TEST_F(QQPlatformFlowTest, RecommendedServerLogsInAndTheVisitIsReported) {
  const std::wstring answer = L"http://127.0.0.1:9001/?qqserverstatus=1&clientcdn=" + UpdateServer() +
                              L"&serverid=5&servername=s5&openid=O1&openkey=K1&platform=qqgame";
  SetAnswer(Utf8(answer));
  TestMainWindow& window = OpenFinishedWindow();
  PressStartAndWait(window);

  const std::vector<std::string> targets = Targets();
  ASSERT_EQ(targets.size(), 2u);
  // The recommend query is the command line as written, followed by platform and pf, both qqgame.
  EXPECT_EQ(targets[0], "/nlaucher/recommend.php?openid=O1&openkey=K1&MutexKey=m&platform=qqgame&pf=qqgame");
  // The visit report takes serverid and openid from the answer.
  EXPECT_EQ(targets[1], "/nlaucher/lastvisit.php?serverid=5&openid=O1");
  const std::wstring expectedQuery = L"qqserverstatus=1&clientcdn=" + UpdateServer() +
                                     L"&serverid=5&servername=s5&openid=O1&openkey=K1&platform=qqgame"
                                     L"&ip=127.0.0.1:9001&port=8000";
  EXPECT_EQ(window.CapturedLoginUrl(), UpdateServer() + L"?" + expectedQuery);
  EXPECT_EQ(window.LoginQuery(), expectedQuery);
  EXPECT_TRUE(LogHas(L"_OnVerifyQQServerStatus:" + answer));
  // A line with this prefix is logged only when the login goes ahead; the refusal test expects
  // none.
  EXPECT_FALSE(LogLinesStartingWith(L"微端参数：").empty());
  EXPECT_TRUE(window.MessageBoxQueue().empty());
}

struct RefusalCase {
  const char* label;
  const char* answer;
  int message;
};

class QQPlatformRefusalTest : public QQPlatformFlowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(QQPlatformRefusalTest, ShowsWhyAndLetsThePlayerTryAgain) {
  SetAnswer(GetParam().answer);
  TestMainWindow& window = OpenFinishedWindow();
  PressStartAndWait(window);

  // Every refusal shows one box, re-enables start for another try, makes no login and sends no
  // visit report, so only the recommend request is seen.
  ASSERT_EQ(window.MessageBoxQueue().size(), 1u);
  EXPECT_EQ(window.MessageBoxQueue().front(), GetMessage(GetParam().message));
  EXPECT_TRUE(window.QQStartButton().IsEnabled());
  EXPECT_EQ(window.CapturedLoginUrl(), L"");
  EXPECT_EQ(Targets().size(), 1u) << "no visit is reported";
  EXPECT_TRUE(LogLinesStartingWith(L"微端参数：").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QQPlatformRefusalTest,
    ::testing::Values(
        RefusalCase{"Maintenance", "http://127.0.0.1:9001/?qqserverstatus=0&serverid=5&openid=O1", 21},
        RefusalCase{"EmptyAnswer", "", 20},
        RefusalCase{"UntrustedContentServer",
                    "http://127.0.0.1:9001/?qqserverstatus=1&clientcdn=http://cdn.evil.example/z/&serverid=5&openid=O1",
                    20}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(QQPlatformFlowTest, UnreachablePlatformShowsTheVerificationFailure) {
  // A port nothing listens on makes the request fail, which ends in the same message as an empty
  // answer.
  SetPartnerPlatformHostForTest(FormatWide(L"http://127.0.0.1:%d", UnusedLocalPort()));
  TestMainWindow& window = OpenFinishedWindow();
  PressStartAndWait(window);
  ASSERT_EQ(window.MessageBoxQueue().size(), 1u);
  EXPECT_EQ(window.MessageBoxQueue().front(), GetMessage(20));
  EXPECT_TRUE(window.QQStartButton().IsEnabled());
}

TEST_F(QQPlatformFlowTest, AnswerWithoutServerIdLogsInWithoutReportingTheVisit) {
  // Without serverid there is nothing to report, so only the recommend request is made, yet the
  // login still goes ahead.
  SetAnswer(Utf8(L"http://127.0.0.1:9001/?qqserverstatus=1&clientcdn=" + UpdateServer() + L"&openid=O1"));
  TestMainWindow& window = OpenFinishedWindow();
  PressStartAndWait(window);
  EXPECT_NE(window.CapturedLoginUrl(), L"");
  EXPECT_EQ(Targets().size(), 1u);
}

TEST_F(QQPlatformFlowTest, StartButtonIsDisabledWhileTheRequestRuns) {
  SetAnswer("http://127.0.0.1:9001/?qqserverstatus=0");
  TestMainWindow& window = OpenFinishedWindow();
  // No idle processing runs after the click, so the answer is never delivered and the state right
  // after the press stays visible.
  window.DispatchClickAt({kQQStartX, kQQStartY});
  EXPECT_FALSE(window.QQStartButton().IsEnabled());
  EXPECT_EQ(m_requests->GetCount(), 1u);
}

}  // namespace
