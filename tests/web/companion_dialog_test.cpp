// The companion dialog's set-up: its template, labels and login page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/install_folder.h"
#include "config/message_table.h"
#include "deploy_profile.h"
#include "support/main_window_fixture.h"
#include "support/recorded_browser.h"
#include "system/machine_identity.h"

namespace {

// The companion is created with the window: template 103, color key 0x00FF00, parented to the main
// window, registered as the process-wide CDemoStandardDlg instance, and with no new-window
// refusals yet.
TEST_F(MainWindowTest, CompanionIsTheGreenKeyedTemplateOverTheMainWindow) {
  TestMainWindow& window = OpenWindow();
  CDemoStandardDlg& companion = Companion();
  EXPECT_EQ(companion.TemplateId(), 103);
  EXPECT_EQ(companion.ColorKey(), 0x00FF00u);
  EXPECT_EQ(companion.Parent(), &window);
  EXPECT_EQ(CDemoStandardDlg::getSingletonPtr(), &companion);
  EXPECT_EQ(companion.NewWindowRefusals(), 0);
}

// With the install folder on D:, the status label starts with message 2 of the message table and
// three labels start empty. The drive label keeps only the drive part of the folder followed by
// "\...". Two fixed positions are pinned as well: the remaining label's left edge at 630 and the
// drive label's width at 60.
TEST_F(MainWindowTest, LabelsStartWithTheLoadingTextAndTheInstallDrive) {
  SetInstallFolder(L"D:\\Games\\Zarnoth\\");
  OpenWindow();
  CDemoStandardDlg& companion = Companion();
  EXPECT_EQ(companion.Label(kIdLabelStatus).Text(), GetMessage(2));
  EXPECT_EQ(companion.Label(kIdLabelUnpacking).Text(), L"");
  EXPECT_EQ(companion.Label(kIdLabelVersion).Text(), L"");
  EXPECT_EQ(companion.Label(kIdLabelRemaining).Text(), L"");
  EXPECT_EQ(companion.Label(kIdLabelDrive).Text(), L"D:\\...");
  EXPECT_EQ(companion.Label(kIdLabelRemaining).Bounds().left, 630);
  EXPECT_EQ(companion.Label(kIdLabelDrive).Bounds().width, 60);
}

// Browser bounds depend on the agent: agent 2 sits at 432,168 with size 700x410, agent 8 at
// 434,169 with size 700x338. Each pass starts the process and opens the window again before
// reading the recorded bounds.
TEST_F(MainWindowTest, BrowserIsPlacedByEdition) {
  const struct {
    int agent;
    int left, top, width, height;
  } cases[] = {{2, 432, 168, 700, 410}, {8, 434, 169, 700, 338}};
  for (const auto& c : cases) {
    StartProcess(c.agent);
    OpenWindow();
    const auto& browser = Recorded(Companion().Browser());
    EXPECT_EQ(browser.Bounds().left, c.left) << c.agent;
    EXPECT_EQ(browser.Bounds().top, c.top) << c.agent;
    EXPECT_EQ(browser.Bounds().width, c.width) << c.agent;
    EXPECT_EQ(browser.Bounds().height, c.height) << c.agent;
  }
}

// An id no label has (4242) still yields a label that accepts text, but writing to it must leave
// all five known labels without that text.
TEST_F(MainWindowTest, UnknownLabelIdChangesNoLabel) {
  OpenWindow();
  CDemoStandardDlg& companion = Companion();
  companion.Label(4242).SetText(L"stray");
  for (int id : {kIdLabelStatus, kIdLabelUnpacking, kIdLabelVersion, kIdLabelRemaining, kIdLabelDrive}) {
    EXPECT_NE(companion.Label(id).Text(), L"stray") << id;
  }
}

// One login-page case: the agent, its saved Pos and CmdLine settings, the edition's base page and
// the text expected after it.
struct LoginPageCase {
  const char* label;
  int agent;
  const wchar_t* pos;      // the Pos setting
  const wchar_t* cmdLine;  // the CmdLine setting
  const wchar_t* loginPage;
  const wchar_t* appended;  // null: the machine's MAC addresses
};

class LoginPageTest : public MainWindowTest, public ::testing::WithParamInterface<LoginPageCase> {};

// The expected address is the base page plus the appended text. For a null appended value the test
// builds that text itself from the machine's MAC addresses, joined in order with no separator and
// widened char by char.
TEST_P(LoginPageTest, IsTheEditionsPageWithItsAppendedValues) {
  const LoginPageCase& c = GetParam();
  StartProcess(c.agent);
  m_settings->WritePos(c.agent, c.pos);
  m_settings->WriteCmdLine(c.agent, c.cmdLine);
  OpenWindow();
  std::wstring appended;
  if (c.appended != nullptr) {
    appended = c.appended;
  } else {
    std::vector<std::string> macs;
    GetMacAddressList(macs);
    for (const std::string& mac : macs) appended += std::wstring(mac.begin(), mac.end());
  }
  const std::wstring expected = std::wstring(c.loginPage) + appended;
  const auto& browser = Recorded(Companion().Browser());
  EXPECT_EQ(Companion().BuildLoginPageUrl(), expected);
  EXPECT_TRUE(LogHas(L"Navigate:" + expected));
  // An empty base page still logs the navigate line but must not reach the browser, which stays
  // hidden. Otherwise the browser receives exactly that one navigation and is shown in silent
  // mode.
  if (std::wstring(c.loginPage).empty()) {
    EXPECT_TRUE(browser.Navigations().empty());
    EXPECT_FALSE(browser.IsVisible());
  } else {
    EXPECT_EQ(browser.Navigations(), std::vector<std::wstring>{expected});
    EXPECT_TRUE(browser.IsVisible());
    EXPECT_TRUE(browser.IsSilent());
  }
}

// What each agent appends: agent 2 nothing, even with a CmdLine; agent 4 the MAC addresses; agents
// 5 and 21 their Pos value. Agents 8 and 14 append "?", then the saved CmdLine, then the fixed
// platform parameters, giving "?&platform=..." when CmdLine is empty. Agent 13 has no page and
// appends nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginPageTest,
    ::testing::Values(
        LoginPageCase{"Portal", 2, L"77", L"openid=o", deploy::LOGIN_PAGE_2, L""},
        LoginPageCase{"MacAddresses", 4, L"77", L"", deploy::LOGIN_PAGE_4, nullptr},
        LoginPageCase{"PositionCode", 5, L"77", L"", deploy::LOGIN_PAGE_5, L"77"},
        LoginPageCase{"PositionCodeSecondPartner", 21, L"9", L"", deploy::LOGIN_PAGE_21, L"9"},
        LoginPageCase{"Hall", 8, L"77", L"openid=o&openkey=k", deploy::LOGIN_PAGE_8,
                      L"?openid=o&openkey=k&platform=qqgame&pf=qqgame"},
        LoginPageCase{"HallWithoutSavedLine", 8, L"", L"", deploy::LOGIN_PAGE_8, L"?&platform=qqgame&pf=qqgame"},
        LoginPageCase{"NoPage", 13, L"77", L"", L"", L""},
        LoginPageCase{"SecondHallNoPage", 14, L"", L"openid=o", L"", L"?openid=o&platform=qqgame&pf=qqgame"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
