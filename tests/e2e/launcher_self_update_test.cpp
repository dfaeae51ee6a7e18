// A launcher that finds a newer one on the update server installs it as
// "launch.exe" and hands over to it; the new one runs its own window copy and
// starts the game. A launcher that keeps finding itself outdated stops
// replacing itself after three hand-overs in a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e/startup_run.h"

namespace fs = std::filesystem;

namespace {

// Fixture whose only addition is PublishLauncher; each test calls it once, before it starts any
// launcher.
class SelfUpdateTest : public StartupRun {
 protected:
  // The update server offers `launcher` as launcher version 2055.
  void PublishLauncher(const fs::path& launcher) {
    PublishOptions options;
    // The version is one above this build's 2054, so an installed 2054 launcher finds itself
    // outdated.
    options.launcherVersion = "2055";
    // The requests below show the offered launcher fetched as newlaunch/vexa/launch.txt, under
    // this name rather than launch.exe.
    options.launcherName = "launch.txt";
    options.launcherBinary = launcher;
    Publish(options);
    // Serve comes after Publish so the published tree is already in place when the first request
    // arrives.
    Serve();
  }
};

TEST_F(SelfUpdateTest, NewerLauncherIsInstalledAndStartedAndItsWindowStartsTheGame) {
  PublishLauncher(EditionLauncher("agent2-2055"));
  PlaceLauncher(BuiltLauncher(), Install("launch.exe"));
  const std::string login = "GameUrl=" + LoginUrl();
  // The exit code must be 0; on failure the launchers' standard error is printed to explain it.
  ASSERT_EQ(RunAndWaitForAll(Install("launch.exe"), login), 0) << StderrText();

  // Expected order: the old launcher reads the version file and downloads the new one, the new one
  // reads the version file again, then the game's version file and archive are fetched.
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.txt 200",
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                "GET /vexa/zarnoth/mini/zn.ini 200",
                                "GET /vexa/zarnoth/mini/zn.zip 200"}));
  const std::string oldBytes = ReadFileBytes(BuiltLauncher());
  const std::string newBytes = ReadFileBytes(EditionLauncher("agent2-2055"));
  // After the swap, launch.exe holds the new program, while the old window copy in launchBin.exe
  // stays untouched.
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), newBytes);
  EXPECT_EQ(ReadFileBytes(Install("launchBin.exe")), oldBytes);
  // The new launcher runs its window from launchBin2.exe, so it never overwrites the old window
  // copy's file.
  EXPECT_EQ(ReadFileBytes(Install("launchBin2.exe")), newBytes);
  // znTemp.exe must not be left behind after the hand-over.
  EXPECT_FALSE(fs::exists(Install("znTemp.exe")));
  EXPECT_EQ(ShortcutTarget("Kordrath"), L"C:\\vexazarnoth\\launch.exe");
  EXPECT_EQ(GameCommandLines(), (std::vector<std::string>{ExpectedGameLine()}));

  const std::vector<std::string> log = LogLines();
  const std::string handOver = login + "&UpdateLaunch=true&UpdateLaunchCount=1";
  // IndexOf gives -1 when absent; the two searches below start at `started`, so those lines must
  // follow the hand-over.
  const int started = IndexOf(log, "ShellExecute C:\\vexazarnoth\\launch.exe " + handOver);
  EXPECT_NE(started, -1);
  EXPECT_NE(IndexOf(log, "Cmd:" + handOver, started), -1);
  EXPECT_NE(IndexOf(log, "m_nUpdateLaunchCount=1", started), -1);
  // Old launch, its window launchBin, new launch, then its window launchBin2.
  EXPECT_EQ(WithPrefix(log, "InitInstance:"),
            (std::vector<std::string>{"InitInstance:launch", "InitInstance:launchBin", "InitInstance:launch",
                                      "InitInstance:launchBin2"}));
  EXPECT_EQ(WithPrefix(log, "Exe版本号:"),
            (std::vector<std::string>{"Exe版本号:2054", "Exe版本号:2054", "Exe版本号:2055", "Exe版本号:2055"}));
  // Sorted, so the check does not depend on which process ends first.
  EXPECT_EQ(SortedWithPrefix(log, "ExitInstance:"),
            (std::vector<std::string>{"ExitInstance:launch", "ExitInstance:launch", "ExitInstance:launchBin",
                                      "ExitInstance:launchBin2"}));
  EXPECT_TRUE(MessageBoxes().empty()) << StderrText();
}

// Offering this very build keeps 2054 below the offered 2055 after every hand-over.
TEST_F(SelfUpdateTest, LauncherThatStaysOutdatedReplacesItselfThreeTimesThenStartsTheGame) {
  // The offered file is this very build: after each hand-over it is outdated again.
  PublishLauncher(BuiltLauncher());
  PlaceLauncher(BuiltLauncher(), Install("launch.exe"));
  const std::string login = "GameUrl=" + LoginUrl();
  ASSERT_EQ(RunAndWaitForAll(Install("launch.exe"), login), 0) << "the hand-overs did not stop";

  const std::string versionFile = "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200";
  const std::string launcherFile = "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.txt 200";
  // Three rounds of version file plus download; the fourth version read brings no download,
  // because the count has reached three, and the game follows.
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{versionFile, launcherFile, versionFile, launcherFile,
                                                      versionFile, launcherFile, versionFile,
                                                      "GET /vexa/zarnoth/mini/zn.ini 200",
                                                      "GET /vexa/zarnoth/mini/zn.zip 200"}));
  const std::vector<std::string> log = LogLines();
  const std::string shellExecute = "ShellExecute C:\\vexazarnoth\\launch.exe " + login;
  EXPECT_EQ(WithPrefix(log, "ShellExecute C:\\vexazarnoth\\launch.exe"),
            (std::vector<std::string>{shellExecute + "&UpdateLaunch=true&UpdateLaunchCount=1",
                                      shellExecute + "&UpdateLaunch=true&UpdateLaunchCount=2",
                                      shellExecute + "&UpdateLaunch=true&UpdateLaunchCount=3"}));
  EXPECT_EQ(WithPrefix(log, "m_nUpdateLaunchCount >= 3").size(), 1u);
  // Eight is four launch starts plus a window for each of them.
  EXPECT_EQ(WithPrefix(log, "InitInstance:launch").size(), 8u);  // four installed launchers, four windows
  EXPECT_EQ(WithPrefix(log, "ExitInstance:").size(), 8u);
  // After an update the plain copy name is never taken again.
  EXPECT_EQ(WithPrefix(log, "InitInstance:launchBin").front(), "InitInstance:launchBin");
  EXPECT_EQ(std::ranges::count(WithPrefix(log, "InitInstance:launchBin"), std::string("InitInstance:launchBin")), 1);
  EXPECT_EQ(GameCommandLines(), (std::vector<std::string>{ExpectedGameLine()}));
}

// Killed at each step of putting a new launcher in place: launch.exe is at
// every instant the old or the new program, and the next start ends with the
// new one installed and the game running.
class SelfUpdateKillTest : public SelfUpdateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SelfUpdateKillTest, LaunchExeIsAlwaysAProgramAndTheNextStartFinishes) {
  PublishLauncher(EditionLauncher("agent2-2055"));
  PlaceLauncher(BuiltLauncher(), Install("launch.exe"));
  const std::string oldBytes = ReadFileBytes(BuiltLauncher());
  const std::string newBytes = ReadFileBytes(EditionLauncher("agent2-2055"));
  const std::string login = "GameUrl=" + LoginUrl();
  // ZN_FAULT_AT names the step at which the launcher is killed; it reaches the started processes
  // through m_launcherEnvironment.
  m_launcherEnvironment["ZN_FAULT_AT"] = GetParam();
  // The exit code is ignored here, since this run is meant to be killed.
  RunAndWaitForAll(Install("launch.exe"), login);
  const std::string afterKill = ReadFileBytes(Install("launch.exe"));
  // The replacement must never leave a partial or mixed launch.exe.
  EXPECT_TRUE(afterKill == oldBytes || afterKill == newBytes) << "launch.exe is neither program";
  // No game line confirms the kill happened before the game was started.
  EXPECT_TRUE(GameCommandLines(false).empty()) << "the step was never reached";

  // Without the fault step, the second run goes through normally and must finish the interrupted
  // update.
  m_launcherEnvironment.erase("ZN_FAULT_AT");
  ASSERT_EQ(RunAndWaitForAll(Install("launch.exe"), login), 0) << StderrText();
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), newBytes);
  for (const char* leftover : {"launch.exe.bak", "znTemp.exe", "launchTemp.ini"}) {
    EXPECT_FALSE(fs::exists(Install(leftover))) << leftover;
  }
  EXPECT_EQ(GameCommandLines(), (std::vector<std::string>{ExpectedGameLine()}));
}

INSTANTIATE_TEST_SUITE_P(Steps, SelfUpdateKillTest,
                         ::testing::Values("download-done#2", "launcher-backed-up", "launcher-replaced"),
                         [](const auto& info) {
                           // Test names allow only letters, digits and underscores, so
                           // "download-done#2" becomes "download_done_2".
                           std::string name = info.param;
                           for (char& ch : name) {
                             if (ch == '-' || ch == '#') ch = '_';
                           }
                           return name;
                         });

}  // namespace
