// Whole start-ups of the portal's launcher: where each process runs decides
// what it does. A copy outside the install folder installs or refreshes
// "launch.exe" there and starts it; the installed launcher copies itself to a
// free "launchBin" name and starts that; only the copy opens the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "e2e/startup_run.h"
#include "platform/shortcuts.h"
#include "support/launcher_test.h"

namespace fs = std::filesystem;

namespace {

class LauncherInstallTest : public StartupRun {};

TEST_F(LauncherInstallTest, FirstRunFromADownloadFolderInstallsAndOpensTheWindowOnceThenTheShortcutStartsIt) {
  const fs::path downloaded = Downloads("launch.exe");
  PlaceLauncher(BuiltLauncher(), downloaded);
  UnreachableUpdateServer(2);
  // What a download page passed does not reach the installed launcher.
  ASSERT_EQ(RunAndWaitForAll(downloaded, "GameUrl=http://127.0.0.1/vexa/zarnoth/?userid=1"), 0) << StderrText();

  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), ReadFileBytes(BuiltLauncher()));
  EXPECT_EQ(ReadFileBytes(Install("launchBin.exe")), ReadFileBytes(BuiltLauncher()));
  EXPECT_EQ(ReadFileBytes(downloaded), ReadFileBytes(BuiltLauncher()));
  EXPECT_EQ(ShortcutTarget("Kordrath"), L"C:\\vexazarnoth\\launch.exe");

  std::vector<std::string> log = LogLines();
  // Foreign copy, installed launcher, window copy: each one started by the one before.
  const int created = IndexOf(log, "第一次运行创建目录(C:\\vexazarnoth\\)");
  const int copied = IndexOf(log, "拷贝到默认路径(" + DownloadsInLog("launch.exe") + ",C:\\vexazarnoth\\launch.exe)");
  const int started = IndexOf(log, "启动 C:\\vexazarnoth\\launch.exe");
  const int installed = IndexOf(log, "用快捷方式运行的 c:\\vexazarnoth\\ == c:\\vexazarnoth\\");
  const int handedOn = IndexOf(log, "Cmd:", installed);
  const int window = IndexOf(log, "GetCommandLine:", handedOn);
  EXPECT_NE(created, -1);
  EXPECT_GT(copied, created);
  EXPECT_GT(started, copied);
  EXPECT_GT(installed, started);
  EXPECT_GT(handedOn, installed);
  EXPECT_GT(window, handedOn);
  EXPECT_EQ(WithPrefix(log, "GetCommandLine:").size(), 1u);
  // Both processes in the install folder log it; only the copy goes on to the window.
  EXPECT_EQ(WithPrefix(log, "用快捷方式运行的").size(), 2u);
  EXPECT_EQ(SortedWithPrefix(log, "ExitInstance:"),
            (std::vector<std::string>{"ExitInstance:launch", "ExitInstance:launch", "ExitInstance:launchBin"}));
#ifndef _WIN32
  // The window gave up on the refused server once. (A program started
  // through the Windows shell gets no standard handles from its starter, so
  // the window copy's box is not seen there; posix children inherit them.)
  EXPECT_EQ(MessageBoxes().size(), 1u) << StderrText();
#endif

  // Later starts come from the desktop shortcut: straight to the installed launcher.
  fs::remove(Install("launchlog.txt"));
  ASSERT_EQ(RunAndWaitForAll(m_drives.Native(ShortcutTarget("Kordrath")), ""), 0) << StderrText();
  log = LogLines();
  EXPECT_TRUE(WithPrefix(log, "不是默认路径").empty());
  EXPECT_EQ(WithPrefix(log, "InitInstance:"),
            (std::vector<std::string>{"InitInstance:launch", "InitInstance:launchBin"}));
  EXPECT_NE(IndexOf(log, "用快捷方式运行的 c:\\vexazarnoth\\ == c:\\vexazarnoth\\"), -1);
  EXPECT_EQ(SortedWithPrefix(log, "ExitInstance:"),
            (std::vector<std::string>{"ExitInstance:launch", "ExitInstance:launchBin"}));
}

TEST_F(LauncherInstallTest, FirstRunFromADownloadFolderInstallsTheGameThenTheShortcutStartsItWithTheLogin) {
  Publish({});
  Serve();
  WriteSetting(2, "LastResUrl", ServerUrl("vexa/zarnoth/"));
  const fs::path downloaded = Downloads("launch.exe");
  PlaceLauncher(BuiltLauncher(), downloaded);
  // The started copy installs itself and hands over; the window copy brings
  // the game and then waits for the player's login, until the player closes it.
  StartLauncherAt(downloaded, "");
  ASSERT_TRUE(WaitForLogLine("通知Vexa更新完成", 120000)) << StderrText();
  KillProcessesUnderDriveRoot();

  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), ReadFileBytes(BuiltLauncher()));
  ExpectPublishedGameFilesInstalled();
  EXPECT_EQ(ShortcutTarget("Kordrath"), L"C:\\vexazarnoth\\launch.exe");
  const std::vector<std::string> firstRun = LogLines();
  // Three processes: the started copy (it logs here only once it knows the
  // install folder), the installed launcher and the window copy, still open.
  EXPECT_EQ(WithPrefix(firstRun, "InitInstance:"),
            (std::vector<std::string>{"InitInstance:launch", "InitInstance:launchBin"}));
  EXPECT_EQ(SortedWithPrefix(firstRun, "ExitInstance:"),
            (std::vector<std::string>{"ExitInstance:launch", "ExitInstance:launch"}));
  EXPECT_TRUE(GameCommandLines(false).empty()) << "the game started without a login";
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                                      "GET /vexa/zarnoth/mini/zn.ini 200",
                                                      "GET /vexa/zarnoth/mini/zn.zip 200"}));

  // The shortcut's launcher with the player's login: nothing to download, the game starts.
  ASSERT_EQ(RunAndWaitForAll(m_drives.Native(ShortcutTarget("Kordrath")), "GameUrl=" + LoginUrl()), 0)
      << StderrText();
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                                      "GET /vexa/zarnoth/mini/zn.ini 200"}));
  EXPECT_EQ(GameCommandLines(), (std::vector<std::string>{ExpectedGameLine()}));
  EXPECT_EQ(LogLines().back(), "ExitInstance:launchBin");
}

// The installed launcher's version text against this build (2054), read by a
// copy started from the download folder while an installed launcher exists
// (the newer build 2055, whatever its version file says).
struct InstalledVersionCase {
  const char* name;
  const char* version;     // nullptr: no launch.ini
  const char* decision;    // the logged decision
  bool startedGetsInstalled;  // the started file now holds the installed launcher's bytes
  bool installedGetsStarted;  // the installed launch.exe now holds the started file's bytes
};

void PrintTo(const InstalledVersionCase& c, std::ostream* out) { *out << c.name; }

class InstalledVersionTest : public StartupRun, public ::testing::WithParamInterface<InstalledVersionCase> {};

TEST_P(InstalledVersionTest, DecidesWhichLauncherIsInstalledAndWhichOneRuns) {
  const InstalledVersionCase& c = GetParam();
  const fs::path downloaded = Downloads("launch.exe");
  PlaceLauncher(BuiltLauncher(), downloaded);
  PlaceLauncher(EditionLauncher("agent2-2055"), Install("launch.exe"));
  if (c.version != nullptr) WriteInstalledVersion(c.version);
  UnreachableUpdateServer(2);
  const std::string older = ReadFileBytes(BuiltLauncher());
  const std::string newer = ReadFileBytes(EditionLauncher("agent2-2055"));

  ASSERT_EQ(RunAndWaitForAll(downloaded, ""), 0) << StderrText();

  const std::vector<std::string> log = LogLines();
  EXPECT_NE(IndexOf(log, "不是默认路径 c:\\users\\player\\downloads\\ != c:\\vexazarnoth\\"), -1);
  EXPECT_NE(IndexOf(log, c.decision), -1) << c.decision;
  EXPECT_EQ(ReadFileBytes(downloaded) == newer, c.startedGetsInstalled);
  EXPECT_EQ(ReadFileBytes(downloaded) == older, !c.startedGetsInstalled);
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")) == older, c.installedGetsStarted);
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")) == newer, !c.installedGetsStarted);
  if (c.startedGetsInstalled) {
    // The started file was moved aside into the install folder; the copy made for it was used up.
    EXPECT_EQ(ReadFileBytes(Install("launch.exe.runtemp")), older);
    EXPECT_FALSE(fs::exists(Install("launch.exe.temp")));
  } else {
    EXPECT_FALSE(fs::exists(Install("launch.exe.runtemp")));
  }
  // Then the installed launcher ran and handed over to its window copy.
  const std::string runningBuild = c.installedGetsStarted ? "Exe版本号:2054" : "Exe版本号:2055";
  EXPECT_EQ(WithPrefix(log, "Exe版本号:"),
            (std::vector<std::string>{"Exe版本号:2054", runningBuild, runningBuild}));
  EXPECT_EQ(WithPrefix(log, "GetCommandLine:").size(), 1u);
  EXPECT_EQ(SortedWithPrefix(log, "ExitInstance:"),
            (std::vector<std::string>{"ExitInstance:launch", "ExitInstance:launch", "ExitInstance:launchBin"}));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, InstalledVersionTest,
    ::testing::Values(
        InstalledVersionCase{"Newer", "2100", "默认路径的登陆器比运行的版本高 2100 > 2054", true, false},
        // Both are numbers: 10000 is the later build, though it sorts lower as text.
        InstalledVersionCase{"NewerWithMoreDigits", "10000", "默认路径的登陆器比运行的版本高 10000 > 2054", true,
                             false},
        InstalledVersionCase{"Equal", "2054", "默认路径的登陆器与运行的版本相同 2054 == 2054", true, false},
        InstalledVersionCase{"Older", "2000", "默认路径的登陆器比运行的版本低 2000 == 2054", false, true},
        InstalledVersionCase{"OldFormatWithADot", "1.0.9", "(1.0.9) old version", false, true},
        InstalledVersionCase{"NoVersionFile", nullptr, "默认路径的登陆器比运行的版本低  == 2054", false, true}),
    [](const ::testing::TestParamInfo<InstalledVersionCase>& info) { return std::string(info.param.name); });

TEST_F(LauncherInstallTest, OlderInstalledLauncherIsDeletedAndReplacedByTheStartedOne) {
  const fs::path downloaded = Downloads("launch.exe");
  PlaceLauncher(BuiltLauncher(), downloaded);
  PlaceLauncher(EditionLauncher("agent2-2055"), Install("launch.exe"));
  WriteInstalledVersion("2000");
  UnreachableUpdateServer(2);
  ASSERT_EQ(RunAndWaitForAll(downloaded, ""), 0) << StderrText();
  const std::vector<std::string> log = LogLines();
  const int deleted = IndexOf(log, "删除默认路径的登录器 C:\\vexazarnoth\\launch.exe");
  const int copied = IndexOf(
      log, "把运行的版本拷贝到默认路径下(" + DownloadsInLog("launch.exe") + ",C:\\vexazarnoth\\launch.exe");
  const int started = IndexOf(log, "启动 C:\\vexazarnoth\\launch.exe");
  EXPECT_NE(deleted, -1);
  EXPECT_GT(copied, deleted);
  EXPECT_GT(started, copied);
}

TEST_F(LauncherInstallTest, ReplacingTheStartedCopyClearsLeftoversOfAnInterruptedRun) {
  const fs::path downloaded = Downloads("launch.exe");
  PlaceLauncher(BuiltLauncher(), downloaded);
  PlaceLauncher(EditionLauncher("agent2-2055"), Install("launch.exe"));
  WriteInstalledVersion("2100");
  WriteFileBytes(Install("launch.exe.temp"), "half a copy");
  WriteFileBytes(Install("launch.exe.runtemp"), "an older launcher moved aside");
  UnreachableUpdateServer(2);
  ASSERT_EQ(RunAndWaitForAll(downloaded, ""), 0) << StderrText();

  EXPECT_EQ(ReadFileBytes(downloaded), ReadFileBytes(EditionLauncher("agent2-2055")));
  EXPECT_EQ(ReadFileBytes(Install("launch.exe.runtemp")), ReadFileBytes(BuiltLauncher()));
  EXPECT_FALSE(fs::exists(Install("launch.exe.temp")));
  const std::vector<std::string> log = LogLines();
  const int tempDeleted = IndexOf(log, "删除临时文件 C:\\vexazarnoth\\launch.exe.temp");
  const int tempCopied =
      IndexOf(log, "拷贝到临时文件(C:\\vexazarnoth\\launch.exe,C:\\vexazarnoth\\launch.exe.temp", tempDeleted);
  const int asideDeleted = IndexOf(log, "删除临时文件 C:\\vexazarnoth\\launch.exe.runtemp", tempCopied);
  const int movedAside = IndexOf(
      log, "拷贝到临时文件(" + DownloadsInLog("launch.exe") + ",C:\\vexazarnoth\\launch.exe.runtemp", asideDeleted);
  const int movedIn = IndexOf(
      log, "移动到正式文件(C:\\vexazarnoth\\launch.exe.temp," + DownloadsInLog("launch.exe"), movedAside);
  EXPECT_NE(tempDeleted, -1);
  EXPECT_NE(tempCopied, -1);
  EXPECT_NE(asideDeleted, -1);
  EXPECT_NE(movedAside, -1);
  EXPECT_NE(movedIn, -1);
  EXPECT_TRUE(WithPrefix(log, "MoveFile(").empty());
}

TEST_F(LauncherInstallTest, StartedCopyOnAnotherDriveStaysAndTheShortcutLeadsToTheInstalledLauncher) {
  const fs::path elsewhere = m_drives.root() / "d" / "Games" / "launch.exe";
  PlaceLauncher(BuiltLauncher(), elsewhere);
  PlaceLauncher(EditionLauncher("agent2-2055"), Install("launch.exe"));
  WriteInstalledVersion("2100");
  // A shortcut left from an earlier install elsewhere.
  ASSERT_TRUE(os::SaveShellLink(DesktopFolder() + L"\\Kordrath.lnk", {L"E:\\old\\launch.exe", L"E:\\old\\"}));
  UnreachableUpdateServer(2);
  ASSERT_EQ(RunAndWaitForAll(elsewhere, ""), 0) << StderrText();

  // A running program's file cannot leave its drive: nothing was replaced.
  EXPECT_EQ(ReadFileBytes(elsewhere), ReadFileBytes(BuiltLauncher()));
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), ReadFileBytes(EditionLauncher("agent2-2055")));
  EXPECT_EQ(ShortcutTarget("Kordrath"), L"C:\\vexazarnoth\\launch.exe");
  const std::vector<std::string> log = LogLines();
  EXPECT_EQ(WithPrefix(log, "MoveFile(D:\\Games\\launch.exe, C:\\vexazarnoth\\launch.exe.runtemp) error:").size(), 1u);
  EXPECT_EQ(WithPrefix(log, "MoveFile(C:\\vexazarnoth\\launch.exe.temp, D:\\Games\\launch.exe) error:").size(), 1u);
  // The installed (newer) launcher is what runs.
  EXPECT_EQ(WithPrefix(log, "Exe版本号:"),
            (std::vector<std::string>{"Exe版本号:2054", "Exe版本号:2055", "Exe版本号:2055"}));
}

// "launchBin.exe" (and maybe more copies) still running when the installed
// launcher starts: it takes the next free numbered name.
struct BusyCopyCase {
  const char* name;
  std::vector<std::string> running;  // copies whose programs still run
  const char* parameters;
  const char* windowCopy;  // application name of the copy that opens the window
};

void PrintTo(const BusyCopyCase& c, std::ostream* out) { *out << c.name; }

class BusyWindowCopyTest : public StartupRun, public ::testing::WithParamInterface<BusyCopyCase> {};

TEST_P(BusyWindowCopyTest, TakesTheNextFreeNumberedName) {
  const BusyCopyCase& c = GetParam();
  PlaceLauncher(BuiltLauncher(), Install("launch.exe"));
  UnreachableUpdateServer(2);
  std::vector<pid_t> busy;
  for (const std::string& name : c.running) busy.push_back(StartSleeperAt(Install(name)));

  ASSERT_EQ(RunAndWaitForAll(Install("launch.exe"), c.parameters, busy), 0) << StderrText();

  const std::string copy = std::string(c.windowCopy) + ".exe";
  EXPECT_EQ(ReadFileBytes(Install(copy)), ReadFileBytes(BuiltLauncher()));
  for (const std::string& name : c.running) {
    EXPECT_EQ(ReadFileBytes(Install(name)), ReadFileBytes("/bin/sleep")) << name << " was overwritten";
  }
  if (c.running.empty()) {
    EXPECT_FALSE(fs::exists(Install("launchBin.exe")));
  }
  const std::vector<std::string> log = LogLines();
  EXPECT_EQ(WithPrefix(log, "InitInstance:"),
            (std::vector<std::string>{"InitInstance:launch", "InitInstance:" + std::string(c.windowCopy)}));
  EXPECT_EQ(SortedWithPrefix(log, "ExitInstance:"),
            (std::vector<std::string>{"ExitInstance:launch", "ExitInstance:" + std::string(c.windowCopy)}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, BusyWindowCopyTest,
    ::testing::Values(BusyCopyCase{"FirstCopyRunning", {"launchBin.exe"}, "", "launchBin2"},
                      BusyCopyCase{"TwoCopiesRunning", {"launchBin.exe", "launchBin2.exe"}, "", "launchBin3"},
                      // After a self-update the plain name is never used, even when free.
                      BusyCopyCase{"AfterUpdateNothingRunning", {}, "&UpdateLaunch=true", "launchBin2"},
                      BusyCopyCase{"AfterUpdateSecondCopyRunning", {"launchBin2.exe"}, "&UpdateLaunch=true",
                                   "launchBin3"}),
    [](const ::testing::TestParamInfo<BusyCopyCase>& info) { return std::string(info.param.name); });

}  // namespace
