// The page's navigations as commands: server list, login, new windows, and
// the portal page's notice that the updates are finished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deploy_profile.h"
#include "support/main_window_fixture.h"
#include "support/recorded_browser.h"
#include "update/update_flags.h"
#include "web/dialog_select_server.h"

namespace {

// A query carrying the full ip, port, uid, agent, sign set, so it is a login for agent 2.
const std::wstring kPortalLoginQuery = L"ip=10.0.0.1&port=7000&uid=42&agent=2&sign=abc";
// A query carrying the full platform set, a login for agent 8.
const std::wstring kPlatformLoginQuery = L"openid=o&openkey=k&platform=qqgame&servername=s&serverid=3";

class NavigationTest : public MainWindowTest {
 protected:
  // Offers a navigation to the companion; true when it was cancelled.
  bool Navigate(const std::wstring& url) {
    bool cancel = false;
    Companion().BeforeNavigate2(url, cancel);
    return cancel;
  }
  // Same as Navigate, but offered to the server dialog, which an earlier server-list command has
  // created.
  bool NavigateInServerDialog(const std::wstring& url) {
    bool cancel = false;
    CDialogSelectServer::getSingleton().BeforeNavigate2(url, cancel);
    return cancel;
  }
  // One log line per login handed to the main window.
  size_t CallbackCount() const { return LogLinesStartingWith(L"OnVexaLoginCallback ").size(); }
};

// A portal login on the update server is cancelled and logged both with and without the
// BeforeNavigate2 prefix. It is captured by the window and reported exactly once.
TEST_F(NavigationTest, PortalLoginIsCancelledAndHandedToTheMainWindow) {
  TestMainWindow& window = OpenWindow();
  const std::wstring login = UpdateServer() + L"?" + kPortalLoginQuery;
  EXPECT_TRUE(Navigate(login));
  EXPECT_TRUE(LogHas(L"BeforeNavigate2:" + login));
  EXPECT_TRUE(LogHas(login));
  EXPECT_EQ(window.CapturedLoginUrl(), login);
  EXPECT_EQ(CallbackCount(), 1u);
}

// Only part of a keyword set is no login: the navigation proceeds and nothing is captured.
TEST_F(NavigationTest, OrdinaryPageProceeds) {
  TestMainWindow& window = OpenWindow();
  EXPECT_FALSE(Navigate(L"http://127.0.0.1:18080/news.html?ip=1&port=2"));
  EXPECT_EQ(window.CapturedLoginUrl(), L"");
  EXPECT_EQ(CallbackCount(), 0u);
}

// Once a login is captured, a second one is still cancelled and logged, but it neither replaces
// the capture nor reports again.
TEST_F(NavigationTest, SecondLoginIsCancelledButDropped) {
  TestMainWindow& window = OpenWindow();
  const std::wstring first = UpdateServer() + L"?" + kPortalLoginQuery;
  const std::wstring second = OtherUpdateServer() + L"?" + kPortalLoginQuery;
  Navigate(first);
  EXPECT_TRUE(Navigate(second));
  EXPECT_TRUE(LogHas(second));
  EXPECT_EQ(window.CapturedLoginUrl(), first);
  EXPECT_EQ(CallbackCount(), 1u);
}

// A login on a host other than the update server is cancelled and logged as refused, and it uses
// up no capture: a later login on the update server is still taken.
TEST_F(NavigationTest, UntrustedLoginStaysCancelledAndALaterTrustedOneIsTaken) {
  TestMainWindow& window = OpenWindow();
  const std::wstring untrusted = L"http://updates.evil.example/zarnoth/?" + kPortalLoginQuery;
  EXPECT_TRUE(Navigate(untrusted));
  EXPECT_TRUE(LogHas(L"Untrusted login address refused: " + untrusted));
  EXPECT_EQ(window.CapturedLoginUrl(), L"");

  const std::wstring trusted = UpdateServer() + L"?" + kPortalLoginQuery;
  EXPECT_TRUE(Navigate(trusted));
  EXPECT_EQ(window.CapturedLoginUrl(), trusted);
}

TEST_F(NavigationTest, ServerListCommandOpensOneServerWindow) {
  StartProcess(8);
  OpenWindow();
  const std::vector<std::wstring> pageBefore = Recorded(Companion().Browser()).Navigations();
  EXPECT_TRUE(Navigate(L"http://page.example/?go=cmd_url://http://servers.example/list?a=1"));
  CDialogSelectServer* dialog = CDialogSelectServer::getSingletonPtr();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(dialog->Caption(), L"Morvane-服务器选择");
  EXPECT_GT(dialog->Bounds().width, 0);
  EXPECT_EQ(Recorded(dialog->Browser()).Bounds(), (ui::Rect{0, 0, dialog->Bounds().width, dialog->Bounds().height}))
      << "the page fills the window";
  EXPECT_EQ(Recorded(dialog->Browser()).Navigations(), std::vector<std::wstring>{L"http://servers.example/list?a=1"});
  EXPECT_TRUE(LogHas(L"CDialogSelectServer::navigate http://servers.example/list?a=1"));
  EXPECT_EQ(Recorded(Companion().Browser()).Navigations(), pageBefore);

  EXPECT_TRUE(NavigateInServerDialog(L"http://servers.example/cmd_close://"));
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_TRUE(Navigate(L"cmd_url://"));
  EXPECT_EQ(CDialogSelectServer::getSingletonPtr(), dialog);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(Recorded(dialog->Browser()).Navigations().back(), L"");
  // The player closes it: hidden, not gone.
  dialog->OnCloseRequest();
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(CDialogSelectServer::getSingletonPtr(), dialog);
}

// For agent 2 the same marker is an ordinary navigation, and no server dialog is created.
TEST_F(NavigationTest, ServerListCommandIsNoCommandForThePortal) {
  OpenWindow();
  EXPECT_FALSE(Navigate(L"cmd_url://http://servers.example/list"));
  EXPECT_EQ(CDialogSelectServer::getSingletonPtr(), nullptr);
}

// A platform login is saved as the last server exactly as sent. The captured address is rebuilt on
// the clientcdn server with the same query, then ip set to the login's host and port 8000.
TEST_F(NavigationTest, PlatformLoginKeepsTheAddressAsSentAndLogsInAdjusted) {
  StartProcess(8);
  TestMainWindow& window = OpenWindow();
  const std::wstring login = L"http://game3.example/?" + kPlatformLoginQuery + L"&clientcdn=" + UpdateServer();
  EXPECT_TRUE(Navigate(login));
  EXPECT_EQ(m_settings->ReadLastServer(8), login);
  EXPECT_EQ(window.CapturedLoginUrl(),
            UpdateServer() + L"?" + kPlatformLoginQuery + L"&clientcdn=" + UpdateServer() +
                L"&ip=game3.example&port=8000");
}

TEST_F(NavigationTest, LoginInTheServerWindowIsHandledAndCloseHidesIt) {
  StartProcess(8);
  TestMainWindow& window = OpenWindow();
  Navigate(L"cmd_url://http://servers.example/list");
  CDialogSelectServer* dialog = CDialogSelectServer::getSingletonPtr();
  ASSERT_NE(dialog, nullptr);
  const std::wstring login =
      L"http://game3.example/?" + kPlatformLoginQuery + L"&clientcdn=" + UpdateServer() + L"&x=cmd_close://";
  EXPECT_TRUE(NavigateInServerDialog(login));
  EXPECT_TRUE(LogHas(L"BeforeNavigate2:" + login));
  EXPECT_NE(window.CapturedLoginUrl(), L"");
  EXPECT_FALSE(dialog->IsVisible());
}

// The login callback alone is enough to hide an open server dialog.
TEST_F(NavigationTest, LoginCallbackHidesTheServerWindow) {
  StartProcess(8);
  TestMainWindow& window = OpenWindow();
  Navigate(L"cmd_url://http://servers.example/list");
  window.OnVexaLoginCallback(UpdateServer() + L"?" + kPlatformLoginQuery);
  EXPECT_FALSE(CDialogSelectServer::getSingleton().IsVisible());
}

// Each of the first three new-window requests is cancelled and refreshes the companion's browser
// once. The fourth is let through with no refresh, and the refusal count stays at 3.
TEST_F(NavigationTest, NewWindowsAreRefusedThreeTimes) {
  OpenWindow();
  CDemoStandardDlg& companion = Companion();
  for (int attempt = 1; attempt <= 3; ++attempt) {
    bool cancel = false;
    companion.NewWindow3(cancel);
    EXPECT_TRUE(cancel) << attempt;
    EXPECT_EQ(Recorded(companion.Browser()).RefreshCount(), attempt);
  }
  bool cancel = false;
  companion.NewWindow3(cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(Recorded(companion.Browser()).RefreshCount(), 3);
  EXPECT_EQ(companion.NewWindowRefusals(), 3);
}

// One case: the agent, the global update-finished flag, whether the loaded page is on the portal
// host, and whether the page script should run.
struct PortalNoticeCase {
  const char* label;
  int agent;
  bool updatesFinished;
  bool portalAddress;
  bool notified;
};

class PortalNoticeTest : public NavigationTest, public ::testing::WithParamInterface<PortalNoticeCase> {};

// fnLaunchUpdateFinish() runs in the companion's page only when the agent is 2, the updates are
// finished and the loaded document is on the portal host. Any one condition missing runs no
// script.
TEST_P(PortalNoticeTest, PortalPageHearsOfTheFinishedUpdates) {
  const PortalNoticeCase& c = GetParam();
  StartProcess(c.agent);
  OpenWindow();
  G_IF_GAME_UPDATE_FINISH = c.updatesFinished;
  const std::wstring url = c.portalAddress ? std::wstring(deploy::PORTAL_HOST) + L"/login/vexa.html"
                                           : std::wstring(L"http://elsewhere.example/login.html");
  Companion().DocumentComplete(url);
  const std::vector<std::wstring> expected =
      c.notified ? std::vector<std::wstring>{L"fnLaunchUpdateFinish()"} : std::vector<std::wstring>{};
  EXPECT_EQ(Recorded(Companion().Browser()).Scripts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PortalNoticeTest,
                         ::testing::Values(PortalNoticeCase{"Portal", 2, true, true, true},
                                           PortalNoticeCase{"UpdatesRunning", 2, false, true, false},
                                           PortalNoticeCase{"OtherSite", 2, true, false, false},
                                           PortalNoticeCase{"OtherEdition", 3, true, true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Called directly before any document has loaded, the notice runs no script. After a load, even
// from an address off the portal host, the same call runs it.
TEST_F(NavigationTest, PortalNoticeNeedsALoadedDocument) {
  OpenWindow();
  Companion().NotifyPortalUpdateFinished();
  EXPECT_TRUE(Recorded(Companion().Browser()).Scripts().empty());
  Companion().DocumentComplete(L"http://elsewhere.example/");
  Companion().NotifyPortalUpdateFinished();
  EXPECT_EQ(Recorded(Companion().Browser()).Scripts(), std::vector<std::wstring>{L"fnLaunchUpdateFinish()"});
}

}  // namespace
