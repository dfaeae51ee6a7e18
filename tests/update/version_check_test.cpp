// Whether the launcher or the game is current, from the downloaded version files.
#include <gtest/gtest.h>

#include <string>

#include "config/file_names.h"
#include "support/main_window_fixture.h"

namespace {

// The exact log line for this message box; the launcher and game tables below expect it only when
// no usable version number was read.
const std::wstring kMessage8Box = L"MessageBox: 校验登录器版本号失败，将运行旧版本";

// One launcher case: the text written as the downloaded version file, whether the launcher should
// then count as current, and whether the message-box line should be logged.
struct LauncherVersionCase {
  const char* label;
  const char* fileText;  // launchTemp.ini; null: no file
  bool upToDate;
  bool message8;
};

class LauncherVersionTest : public MainWindowTest,
                            public ::testing::WithParamInterface<LauncherVersionCase> {};

// The window opens before the file is written, so IsUpToDate reads the text of this case; every
// case also checks that the three-updates-in-a-row check never logged, since no update count is
// passed when opening.
TEST_P(LauncherVersionTest, ComparesTheOfferedBuildWithOurs) {
  const LauncherVersionCase& c = GetParam();
  TestMainWindow& window = OpenWindow();
  // A null fileText leaves the file unwritten (the NoFile case), which still counts as current but
  // logs the message box.
  if (c.fileText != nullptr) WriteInstallFile(kLauncherVersionTempFile, c.fileText);
  EXPECT_EQ(window.IsUpToDate(VersionKind::Launcher), c.upToDate);
  EXPECT_EQ(LogHas(kMessage8Box), c.message8);
  EXPECT_FALSE(LogHas(L"m_nUpdateLaunchCount >= 3"));
}

// The cases pin the comparison. Per "Same", the build's own number is 2054, so 2053 and 2055 both
// mean not current, and "02054" also differs, so it is not read as the number 2054. Section and
// key names ignore letter case, and spaces around the value are dropped. A missing key, an HTML
// error page or no file at all fall back to counting the launcher as current, with the message
// box.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherVersionTest,
    ::testing::Values(
        LauncherVersionCase{"Same", "[VERSION]\r\nLaunchVersion=2054\r\nFileName=launch.txt\r\n", true, false},
        LauncherVersionCase{"Newer", "[VERSION]\r\nLaunchVersion=2055\r\n", false, false},
        LauncherVersionCase{"Older", "[VERSION]\r\nLaunchVersion=2053\r\n", false, false},
        LauncherVersionCase{"LeadingZero", "[VERSION]\r\nLaunchVersion=02054\r\n", false, false},
        LauncherVersionCase{"OtherLetterCase", "[version]\r\nlaunchversion = 2054 \r\n", true, false},
        LauncherVersionCase{"KeyMissing", "[VERSION]\r\nFileName=launch.txt\r\n", true, true},
        LauncherVersionCase{"ErrorPage", "<html>404</html>", true, true},
        LauncherVersionCase{"NoFile", nullptr, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

// With three self-updates in a row passed at start-up, an offered 2055 is still read and logged,
// yet the launcher counts as current, and the log shows the count check that decided it.
TEST_F(MainWindowTest, ThirdSelfUpdateInARowCountsTheLauncherAsCurrent) {
  TestMainWindow& window = OpenWindow(L"&UpdateLaunch=true&UpdateLaunchCount=3");
  ASSERT_EQ(window.UpdateLaunchCount(), 3);
  WriteInstallFile(kLauncherVersionTempFile, "[VERSION]\r\nLaunchVersion=2055\r\n");
  EXPECT_TRUE(window.IsUpToDate(VersionKind::Launcher));
  EXPECT_TRUE(LogHas(L"ini version: 2055"));
  EXPECT_TRUE(LogHas(L"m_nUpdateLaunchCount >= 3"));
}

// At a count of 2 the shortcut does not apply: 2055 against 2054 means not current, which places
// the threshold at three.
TEST_F(MainWindowTest, SecondSelfUpdateInARowStillUpdates) {
  TestMainWindow& window = OpenWindow(L"&UpdateLaunch=true&UpdateLaunchCount=2");
  WriteInstallFile(kLauncherVersionTempFile, "[VERSION]\r\nLaunchVersion=2055\r\n");
  EXPECT_FALSE(window.IsUpToDate(VersionKind::Launcher));
  EXPECT_FALSE(LogHas(L"m_nUpdateLaunchCount >= 3"));
}

// With agent 0, even the matching 2054 is reported as not current, so this edition takes the
// offered launcher whatever its number.
TEST_F(MainWindowTest, BuildWithoutAgentAlwaysTakesTheOfferedLauncher) {
  StartProcess(0);
  TestMainWindow& window = OpenWindow();
  WriteInstallFile(kLauncherVersionTempFile, "[VERSION]\r\nLaunchVersion=2054\r\n");
  EXPECT_FALSE(window.IsUpToDate(VersionKind::Launcher));
}

// One game case: the installed version file, the offered one, whether the game executable exists,
// the expected answer and whether the message-box line is logged.
struct GameVersionCase {
  const char* label;
  const char* localFile;    // zn.ini; null: never installed
  const char* offeredFile;  // znTemo.ini
  bool gameExePresent;
  bool upToDate;
  bool message8;
};

class GameVersionTest : public MainWindowTest, public ::testing::WithParamInterface<GameVersionCase> {};

TEST_P(GameVersionTest, ComparesTheOfferedGameWithTheInstalledOne) {
  const GameVersionCase& c = GetParam();
  TestMainWindow& window = OpenWindow();
  if (c.localFile != nullptr) WriteInstallFile(kGameVersionFile, c.localFile);
  if (c.gameExePresent) WriteInstallFile(kGameExeName, "game");
  // Entering step 3 reads the installed version; its download is not wanted here.
  window.SetStep(UpdateStep::GameVersion);
  m_downloads->StopAllDownloads();
  // The offered file is written only after the downloads stop, so the comparison sees this text.
  WriteInstallFile(kGameVersionTempFile, c.offeredFile);
  EXPECT_EQ(window.IsUpToDate(VersionKind::Game), c.upToDate);
  EXPECT_EQ(LogHas(kMessage8Box), c.message8);
}

// The game version compares as exact text, letter case included ("1.0.5a" against "1.0.5A"
// differ), while section and key names ignore case. Equal versions still need the executable, and
// no installed file means not current. An offered file without the key logs the message box, and
// the answer then follows only whether the executable is present.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameVersionTest,
    ::testing::Values(
        GameVersionCase{"Same", "[VERSION]\nGameVersion=1.0.5\n", "[VERSION]\nGameVersion=1.0.5\n", true, true, false},
        GameVersionCase{"Different", "[VERSION]\nGameVersion=1.0.5\n", "[VERSION]\nGameVersion=1.0.4\n", true, false, false},
        GameVersionCase{"CaseOfText", "[VERSION]\nGameVersion=1.0.5a\n", "[VERSION]\nGameVersion=1.0.5A\n", true, false, false},
        GameVersionCase{"SameButExeMissing", "[VERSION]\nGameVersion=1.0.5\n", "[VERSION]\nGameVersion=1.0.5\n", false, false, false},
        GameVersionCase{"FirstRun", nullptr, "[VERSION]\nGameVersion=1.0.5\n", true, false, false},
        GameVersionCase{"OtherLetterCaseOfKey", "[VERSION]\nGameVersion=1.0.5\n", "[Version]\ngameversion=1.0.5\n", true, true, false},
        GameVersionCase{"EmptyWithExe", "[VERSION]\nGameVersion=1.0.5\n", "[VERSION]\nText=1.0.5\n", true, true, true},
        GameVersionCase{"EmptyWithoutExe", "[VERSION]\nGameVersion=1.0.5\n", "[VERSION]\nText=1.0.5\n", false, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
