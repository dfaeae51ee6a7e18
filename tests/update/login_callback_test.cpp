// A login address reaching the main window: it waits for the updates, starts
// the game, or moves the update to the server it names.
#include <gtest/gtest.h>

#include <string>

#include "config/agent_table.h"
#include "config/file_names.h"
#include "deploy_profile.h"
#include "support/main_window_fixture.h"
#include "update/update_flags.h"

namespace {

// One login query is shared by every test; it is appended after "?" to whichever server address a
// test uses.
const std::wstring kQuery = L"ip=10.0.0.1&port=7000&uid=42&agent=2&sign=abc";

class LoginCallbackTest : public MainWindowTest {
 protected:
  // The launcher-version file address under a server; finding a download for it shows that the
  // update restarted against that server.
  std::wstring LaunchFileAddress(const std::wstring& server) const {
    return server + L"mini/newlaunch/vexa/launch.ini";
  }
  // A logged parameter line is the sign that the game was started.
  bool GameStarted() const { return !LogLinesStartingWith(L"微端参数：").empty(); }
};

// The test does not set the update flag, so both calls log the waiting line; the first address
// stays captured and the second does not replace it, and no query or server is stored.
TEST_F(LoginCallbackTest, WaitsWhileTheUpdatesRunAndKeepsTheFirstAddress) {
  TestMainWindow& window = OpenWindow();
  const std::wstring first = UpdateServer() + L"?" + kQuery;
  window.OnVexaLoginCallback(first);
  window.OnVexaLoginCallback(OtherUpdateServer() + L"?second=1");

  EXPECT_EQ(window.CapturedLoginUrl(), first);
  EXPECT_TRUE(LogHas(L"OnVexaLoginCallback " + first));
  EXPECT_EQ(LogLinesStartingWith(L"!G_IF_GAME_UPDATE_FINISH").size(), 2u);
  EXPECT_EQ(window.LoginQuery(), L"");
  EXPECT_EQ(m_settings->ReadLastResUrl(2), L"");
  EXPECT_EQ(m_config->GetResUrl(), UpdateServer());
  EXPECT_FALSE(GameStarted());
}

// The address names the server already in use, so the query is kept, the server is remembered for
// agent 2 and the game starts at once.
TEST_F(LoginCallbackTest, SameServerStartsTheGameAndRemembersTheServer) {
  TestMainWindow& window = OpenWindow();
  G_IF_GAME_UPDATE_FINISH = true;
  window.OnVexaLoginCallback(UpdateServer() + L"?" + kQuery);

  EXPECT_EQ(window.LoginQuery(), kQuery);
  EXPECT_EQ(m_settings->ReadLastResUrl(2), UpdateServer());
  EXPECT_TRUE(LogHas(L"资源服务器没有发生变化，准备启动游戏！"));
  EXPECT_TRUE(GameStarted());
}

struct OtherServerCase {
  const char* label;
  const wchar_t* folder;  // appended to the loopback origin of the server in use
};

class OtherServerTest : public LoginCallbackTest, public ::testing::WithParamInterface<OtherServerCase> {};

// The origin is the server text up to its first "/vexa/"; each case appends its folder to it, so
// the named address differs from the server in use only in its path.
TEST_P(OtherServerTest, UpdateRunsAgainFromStepOneAgainstTheNamedServer) {
  TestMainWindow& window = OpenWindow();
  const std::wstring origin = UpdateServer().substr(0, UpdateServer().find(L"/vexa/"));
  const std::wstring named = origin + GetParam().folder;
  // Moving to a later step and stopping the downloads makes the return to the first step and the
  // new download observable; without this, both would already hold from opening the window.
  window.SetStep(UpdateStep::GameVersion);
  m_downloads->StopAllDownloads();
  G_IF_GAME_UPDATE_FINISH = true;
  window.OnVexaLoginCallback(named + L"?" + kQuery);

  EXPECT_TRUE(LogHas(L"资源服务器发生变化，需要重新更新! " + UpdateServer() + L" != " + named));
  EXPECT_EQ(m_config->GetResUrl(), named);
  EXPECT_EQ(m_settings->ReadLastResUrl(2), named);
  // The flag is cleared so the game waits for the new round of updates, while the named address
  // stays captured.
  EXPECT_FALSE(G_IF_GAME_UPDATE_FINISH);
  EXPECT_EQ(window.CurrentStep(), UpdateStep::LauncherVersion);
  EXPECT_NE(m_downloads->FindDownload(LaunchFileAddress(named)), nullptr);
  EXPECT_EQ(window.CapturedLoginUrl(), named + L"?" + kQuery);
  EXPECT_FALSE(GameStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherServerTest,
                         ::testing::Values(OtherServerCase{"OtherFolder", L"/union/zarnoth/"},
                                           OtherServerCase{"LetterCaseOnly", L"/Vexa/Zarnoth/"}),
                         [](const auto& info) { return std::string(info.param.label); });

struct UntrustedCase {
  const char* label;
  const wchar_t* address;
};

class UntrustedLoginTest : public LoginCallbackTest, public ::testing::WithParamInterface<UntrustedCase> {};

// A refused address changes nothing: no capture, no server switch, nothing remembered and no
// download. The update flag stays set, so the trusted login that follows starts the game.
TEST_P(UntrustedLoginTest, IsRefusedAndALaterTrustedLoginStillWorks) {
  TestMainWindow& window = OpenWindow();
  G_IF_GAME_UPDATE_FINISH = true;
  const std::wstring untrusted = GetParam().address;
  window.OnVexaLoginCallback(untrusted);

  EXPECT_TRUE(LogHas(L"Untrusted login address refused: " + untrusted));
  EXPECT_FALSE(LogHas(L"OnVexaLoginCallback " + untrusted));
  EXPECT_EQ(window.CapturedLoginUrl(), L"");
  EXPECT_EQ(m_config->GetResUrl(), UpdateServer());
  EXPECT_EQ(m_settings->ReadLastResUrl(2), L"");
  EXPECT_EQ(m_downloads->GetCount(), 0u);
  EXPECT_FALSE(GameStarted());

  const std::wstring trusted = UpdateServer() + L"?" + kQuery;
  window.OnVexaLoginCallback(trusted);
  EXPECT_EQ(window.CapturedLoginUrl(), trusted);
  EXPECT_TRUE(GameStarted());
}

// The refused forms are another host, the trusted host only as user info before "@", another
// scheme, and a query with no "?" at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, UntrustedLoginTest,
    ::testing::Values(UntrustedCase{"OtherHost", L"http://downloads.example.net/zarnoth/?ip=1&port=2"},
                      UntrustedCase{"TrustedHostAsUserInfo", L"http://127.0.0.1@evil.example/z/?ip=1"},
                      UntrustedCase{"OtherScheme", L"file://127.0.0.1/z/?ip=1"},
                      UntrustedCase{"NoQuestionMark", L"ip=1&port=2&uid=3&agent=2&sign=4"}),
    [](const auto& info) { return std::string(info.param.label); });

// With the marker file present, the server in use is the update server with its trailing "/"
// replaced by "_rsync/", for example "…/x/" becomes "…/x_rsync/"; a login naming the plain server
// still counts as the same server, so the game starts and the rsync address is kept.
TEST_F(LoginCallbackTest, TestEnvironmentComparesAgainstTheRsyncFolder) {
  WriteFileBytes(m_drives.Native(L"C:\\zarnothlaunchasync.txt"), "");
  StartProcess(2);
  TestMainWindow& window = OpenWindow();
  const std::wstring rsync = UpdateServer().substr(0, UpdateServer().size() - 1) + L"_rsync/";
  m_config->SetResUrl(rsync);
  G_IF_GAME_UPDATE_FINISH = true;
  window.OnVexaLoginCallback(UpdateServer() + L"?" + kQuery);

  EXPECT_EQ(m_settings->ReadLastResUrl(2), UpdateServer());
  EXPECT_EQ(m_config->GetResUrl(), rsync);
  EXPECT_EQ(window.LoginQuery(), kQuery);
  EXPECT_TRUE(GameStarted());
}

TEST_F(LoginCallbackTest, QQEditionOnTheTestEnvironmentGoesToTheTestGameServer) {
  WriteFileBytes(m_drives.Native(L"C:\\zarnothlaunchasync.txt"), "");
  StartProcess(8);
  TestMainWindow& window = OpenWindow();
  m_config->SetResUrl(UpdateServer().substr(0, UpdateServer().size() - 1) + L"_rsync/");
  G_IF_GAME_UPDATE_FINISH = true;
  window.OnVexaLoginCallback(UpdateServer() + L"?serverid=7&openid=o&ip=9.9.9.9&a=1");

  // The parameters come out sorted by name, with ip replaced by the test game host and serverid
  // set to 1: the input "serverid, openid, ip, a" yields "a, ip, openid, serverid".
  EXPECT_EQ(window.LoginQuery(), std::wstring(L"a=1&ip=") + deploy::QQ_TEST_GAME_HOST + L"&openid=o&serverid=1");
  EXPECT_TRUE(GameStarted());
}

struct AdjustCase {
  const char* label;
  const wchar_t* address;
  const wchar_t* expectedCdn;  // null: agent 8's update server
  const wchar_t* expectedHost;
};

class AdjustLoginUrlTest : public MainWindowTest, public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(AdjustLoginUrlTest, PointsTheAddressAtTheContentServer) {
  const AdjustCase& c = GetParam();
  StartProcess(8);
  TestMainWindow& window = OpenWindow();
  const std::wstring address = c.address;
  const std::wstring query = address.substr(address.find(L'?') + 1);
  // A null expected CDN stands for agent 8's update server from the agent table.
  const std::wstring cdn = c.expectedCdn != nullptr ? c.expectedCdn : FindAgent(8)->updateServerUrl;
  const std::wstring expected = cdn + L"?" + query + L"&ip=" + c.expectedHost + L"&port=8000";
  EXPECT_EQ(window.AdjustLoginUrl(address), expected);
  EXPECT_TRUE(LogHas(L"AdjustBefore " + address));
  EXPECT_TRUE(LogHas(L"AdjustAfter " + expected));
  EXPECT_TRUE(LogHas(L"strUrlCDN:" + cdn));
  // The empty-CDN line is logged whenever no clientcdn is given, and this includes the special
  // host, which then falls back to its own content address.
  EXPECT_EQ(LogHas(L"strUrlCDN.GetLength() == 0"), c.expectedCdn == nullptr ||
                                                       std::wstring(c.expectedCdn) == deploy::QQ_SPECIAL_CONTENT_URL);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustLoginUrlTest,
    ::testing::Values(
        AdjustCase{"ClientCdnGiven", L"http://game7.example/?a=1&clientcdn=http://cdn.example/z/",
                   L"http://cdn.example/z/", L"game7.example"},
        AdjustCase{"NoClientCdn", L"http://game7.example/?a=1&serverid=3", nullptr, L"game7.example"},
        AdjustCase{"SpecialGameHost", L"http://127.0.0.9/?a=1", deploy::QQ_SPECIAL_CONTENT_URL, L"127.0.0.9"},
        AdjustCase{"PathGluedToHost", L"http://game7.example/s/2/?a=1&clientcdn=K", L"K", L"game7.examples2"}),
    [](const auto& info) { return std::string(info.param.label); });

struct LastServerCase {
  const char* label;
  const wchar_t* lastServer;
  const wchar_t* savedHallLine;
  const wchar_t* expectedLine;  // null: nothing logged
};

class LocalLastServerTest : public MainWindowTest, public ::testing::WithParamInterface<LastServerCase> {};

// Writes agent 8's last server and saved hall line before the window opens, because the line is
// built while the window opens.
TEST_P(LocalLastServerTest, LogsTheLastServerWithTheCurrentKey) {
  const LastServerCase& c = GetParam();
  StartProcess(8);
  m_settings->WriteLastServer(8, c.lastServer);
  m_settings->WriteCmdLine(8, c.savedHallLine);
  OpenWindow();
  const auto lines = LogLinesStartingWith(L"m_strQQLocalLastServer=");
  if (c.expectedLine == nullptr) {
    EXPECT_TRUE(lines.empty());
  } else {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.expectedLine);
  }
}

// Only with a last server that has a "?" and a saved line that has an openkey is a line logged:
// the parameters are sorted by name and openkey takes the saved value, so "b=2&openkey=old&a=1"
// becomes "a=1&b=2&openkey=NEW".
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalLastServerTest,
    ::testing::Values(
        LastServerCase{"KeyReplaced", L"http://s.example/?b=2&openkey=old&a=1", L"openid=o&openkey=NEW",
                       L"m_strQQLocalLastServer=http://s.example/?a=1&b=2&openkey=NEW"},
        LastServerCase{"NoLastServer", L"", L"openid=o&openkey=NEW", nullptr},
        LastServerCase{"NoKey", L"http://s.example/?b=2", L"openid=o", nullptr},
        LastServerCase{"NoQuestionMark", L"http://s.example/", L"openid=o&openkey=NEW", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// For agent 14 even an explicit call logs nothing, although a last server and a key are both
// saved.
TEST_F(MainWindowTest, LocalLastServerIsOnlyBuiltForThePlatformHallEdition) {
  StartProcess(14);
  m_settings->WriteLastServer(14, L"http://s.example/?b=2");
  m_settings->WriteCmdLine(14, L"openkey=K");
  OpenWindow().BuildLocalLastServer();
  EXPECT_TRUE(LogLinesStartingWith(L"m_strQQLocalLastServer=").empty());
}

}  // namespace
