// Partner editions at start-up: the QQ game hall's line and mutexes (agent 8),
// the install statistics request of a download page (agent 4) and the 2144
// hall's installing start (agent 5).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "e2e/startup_run.h"
#include "platform/named_mutex.h"
#include "platform/shortcuts.h"
#include "system/machine_identity.h"

namespace fs = std::filesystem;

namespace {

// Start-up runs of three partner editions (agents 8, 4 and 5), each fixture choosing its install
// folder name and placing that edition's built launcher before a test runs it with a start line
// and reads back the settings file section, named mutexes, desktop shortcuts, launch log lines and
// message boxes. MutexExists asks the platform layer to open a named mutex and reports whether a
// handle came back, so it sees only mutexes some live process still holds. The statistics fixture
// runs a local HTTP server whose handler thread records request targets under a lock. The tests
// then percent-decode each target and check its fixed prefix and its time text separately.
bool MutexExists(const std::wstring& name) { return os::OpenMutexW(name) != nullptr; }

class QQHallTest : public StartupRun {
 protected:
  // Set in the constructor so the name is in place before any SetUp runs and before Install()
  // builds paths from it.
  QQHallTest() { m_installFolderName = "qqmorvzn"; }
  void SetUp() override {
    StartupRun::SetUp();
    // The edition's launcher is placed as launch.exe in the install folder, and every test of this
    // fixture starts that copy.
    PlaceLauncher(EditionLauncher("agent8"), Install("launch.exe"));
  }
};

TEST_F(QQHallTest, WithoutAHallLineAndNothingSavedTheLauncherEndsSilently) {
  UnreachableUpdateServer(8);
  // The second line names a mutex key but no ID: it is not the hall's.
  for (const std::string line : {"", "Key=2,MutexKey=K"}) {
    SCOPED_TRACE(line);
    // Removed each round so LogLines reads only this round's lines; otherwise the first round's
    // lines could satisfy the second round's checks.
    fs::remove(Install("launchlog.txt"));
    ASSERT_EQ(RunAndWaitForAll(Install("launch.exe"), line), 0) << StderrText();
    EXPECT_TRUE(MessageBoxes().empty()) << StderrText();
    EXPECT_FALSE(fs::exists(Install("launchBin.exe")));
    // ReadSetting defaults to an empty string, so this holds whether the key was never written or
    // was written empty.
    EXPECT_EQ(ReadSetting(8, "CmdLine"), "");
    const std::vector<std::string> log = LogLines();
    EXPECT_NE(IndexOf(log, "QQcmd:" + line), -1);
    EXPECT_NE(IndexOf(log, "strSaveCmdLine:"), -1);
    EXPECT_TRUE(WithPrefix(log, "用快捷方式运行的").empty());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "ExitInstance:launch");
    EXPECT_FALSE(MutexExists(L"kelngszarnothqqgame"));
  }
}

TEST_F(QQHallTest, HallLineIsSavedAndTheOpenWindowHoldsTheHallsLaunchMutex) {
  TricklingUpdateServer slowServer;
  // The remembered server for agent 8 is the slow one, so its request can be seen while the
  // launcher is still running.
  WriteSetting(8, "LastResUrl", slowServer.Url("slow/"));
  // The QQ window removes the shortcut a non-hall install may have left.
  ASSERT_TRUE(os::SaveShellLink(DesktopFolder() + L"\\Morvane.lnk", {L"C:\\qqmorvzn\\launch.exe", L"C:\\qqmorvzn\\"}));
  // Started without waiting; the pid goes into m_started, so KillProcessesUnderDriveRoot reaps it
  // later.
  StartLauncherAt(Install("launch.exe"), "ID=1,Key=2,MutexKey=K");
  // Waits up to 60 s for the first request; the mutexes and the saved setting are checked only
  // after the request has arrived.
  ASSERT_TRUE(slowServer.WaitForRequest(60000)) << StderrText();

  // The hall's pairs are saved in another form: ID=1,Key=2,MutexKey=K becomes
  // openid=1&openkey=2&MutexKey=K.
  EXPECT_EQ(ReadSetting(8, "CmdLine"), "openid=1&openkey=2&MutexKey=K");
  EXPECT_TRUE(MutexExists(L"K_launch"));
  EXPECT_TRUE(MutexExists(L"kelngszarnothqqgame"));
  EXPECT_FALSE(MutexExists(L"K_launchclose"));
  EXPECT_FALSE(MutexExists(L"K_launchexit"));
  EXPECT_EQ(ShortcutTarget("Morvane"), L"");
  const std::vector<std::string> log = LogLines();
  EXPECT_NE(IndexOf(log, "QQcmd:ID=1,Key=2,MutexKey=K"), -1);
  EXPECT_NE(IndexOf(log, "strSaveCmdLine:openid=1&openkey=2&MutexKey=K"), -1);
  // Only the launch mutex is logged as created at this point; the close and exit mutexes come
  // later or never.
  EXPECT_EQ(WithPrefix(log, "CreateMutex:"), (std::vector<std::string>{"CreateMutex:K_launch"}));

  // A window that is killed leaves no mutex behind.
  KillProcessesUnderDriveRoot();
  // Once the processes have ended, the system drops their handles, so no process still holds the
  // named mutexes.
  EXPECT_FALSE(MutexExists(L"K_launch"));
  EXPECT_FALSE(MutexExists(L"kelngszarnothqqgame"));
}

TEST_F(QQHallTest, GameStartRaisesTheCloseSignalAndForgetsTheHallLine) {
  PublishOptions options;
  options.folder = "qqgame/zarnoth";
  options.agentKey = "qqgame";
  Publish(options);
  Serve();
  // A login handed over with the hall's pairs after it.
  const pid_t installed =
      StartLauncherAt(Install("launch.exe"), "GameUrl=" + LoginUrl("qqgame/zarnoth") + "&ID=1,Key=2,MutexKey=K");
  // The close signal lives from the window's close to the end of its process.
  bool sawLaunch = false;
  bool sawClose = false;
  bool installedEnded = false;  // after it, the window copy runs
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Polls about every millisecond, because the close mutex exists only briefly; it runs until the
  // processes end or 120 s pass.
  for (int round = 0; std::chrono::steady_clock::now() < deadline; ++round) {
    sawLaunch = sawLaunch || MutexExists(L"K_launch");
    sawClose = sawClose || MutexExists(L"K_launchclose");
    // Every 50 rounds the started process is checked once with WNOHANG, so the tight mutex polling
    // is not slowed by each check.
    if (round % 50 == 0) {
      int status = 0;
      // With WNOHANG, waitpid returns the pid only once the child has ended, and that call also
      // reaps it.
      if (!installedEnded && ::waitpid(installed, &status, WNOHANG) == installed) {
        installedEnded = true;
        // The pid is already reaped, so it is dropped from m_started and the teardown's WaitChild
        // never waits on it again.
        std::erase(m_started, installed);
      }
      // Stopping is allowed only after the started process has ended, since the window copy it
      // started may still be running.
      if (installedEnded && ProcessesUnderDriveRoot().empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(installedEnded);
  ASSERT_TRUE(ProcessesUnderDriveRoot().empty());
  EXPECT_TRUE(sawLaunch);
  EXPECT_TRUE(sawClose);
  EXPECT_FALSE(MutexExists(L"K_launchclose"));

  const std::vector<std::string> games = GameCommandLines();
  ASSERT_EQ(games.size(), 1u);
  // rfind with position 0 returns 0 only when games[0] starts with the expected prefix.
  EXPECT_EQ(games[0].rfind("?resserver=" + ServerUrl("qqgame/zarnoth/") + "&mac=", 0), 0u) << games[0];
  std::vector<std::string> log = LogLines();
  const int closeSignal = IndexOf(log, "CreateMutex:K_launchclose");
  EXPECT_NE(closeSignal, -1);
  // The clearing of the saved hall line is looked for from the close signal's log line on, so it
  // must follow the signal.
  EXPECT_NE(IndexOf(log, "Clear CmdLine", closeSignal), -1);
  EXPECT_TRUE(WithPrefix(log, "CreateMutex:K_launchexit").empty());
  EXPECT_EQ(ReadSetting(8, "CmdLine"), "");
  EXPECT_EQ(log.back(), "ExitInstance:launchBin");

  // A later start without the hall ends as if the hall had never started it.
  fs::remove(Install("launchlog.txt"));
  // An empty start line passes no argument at all, as a plain start would.
  ASSERT_EQ(RunAndWaitForAll(Install("launch.exe"), ""), 0) << StderrText();
  log = LogLines();
  EXPECT_TRUE(WithPrefix(log, "GetCommandLine:").empty());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "ExitInstance:launch");
  // The later start added no line to the game record, which still holds only the first game's
  // line.
  EXPECT_EQ(GameCommandLines().size(), 1u);
}

// The statistics host of the download page's edition is fixed in the build.
constexpr int kStatisticsPort = 18085;

// Turns each %XX into the byte with that hex value and copies all other characters unchanged; for
// example "a%20b" becomes "a b". A '%' among the last two characters is copied as it stands, and
// std::stoi throws if no hex digit follows a '%'.
std::string PercentDecoded(const std::string& text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

class InstallStatisticsTest : public StartupRun {
 protected:
  InstallStatisticsTest() { m_installFolderName = "baidudrevel"; }

  // Returns a copy taken under the lock, because the server's handler thread may be appending at
  // the same time.
  std::vector<std::string> Targets() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_targets;
  }

  // The request's address up to the time, which is checked on its own.
  static std::string ExpectedBeforeTime() {
    // The MAC addresses are joined with no separator between them.
    std::vector<std::string> macs;
    GetMacAddressList(macs);
    std::string joined;
    for (const std::string& mac : macs) joined += mac;
    return "/statics/tj.gif?gameid=930&clickFlag=microInstallSuccess&pid=103113147600930_3100260"
           "&adwordid=3100260&mac=" + joined + "&plat=a&time=";
  }

  // The time text: 24 characters as the C library's asctime writes them, a
  // line feed, and a moment between `from` and `to`.
  static void ExpectTimeText(const std::string& text, std::time_t from, std::time_t to) {
    // asctime writes 24 characters and then a line feed, which makes 25.
    ASSERT_EQ(text.size(), 25u) << text;
    EXPECT_EQ(text.back(), '\n');
    std::tm parsed{};
    ASSERT_NE(strptime(text.c_str(), "%a %b %e %H:%M:%S %Y", &parsed), nullptr) << text;
    // A value of -1 lets mktime work out daylight saving, so the parsed local time converts to the
    // right moment.
    parsed.tm_isdst = -1;
    char formatted[64] = {};
    std::strftime(formatted, sizeof formatted, "%a %b %e %H:%M:%S %Y", &parsed);
    // Writing the parsed fields back out and comparing them checks the exact layout, such as a
    // space-padded single-digit day, not only that the text parses.
    EXPECT_EQ(std::string(formatted) + "\n", text);
    const std::time_t at = std::mktime(&parsed);
    // One second of slack on each side, because the launcher's clock and std::time are both
    // truncated to whole seconds.
    EXPECT_GE(at, from - 1);
    EXPECT_LE(at, to + 1);
  }

  // Guards m_targets between the handler thread and the test thread.
  std::mutex m_mutex;
  std::vector<std::string> m_targets;
};

TEST_F(InstallStatisticsTest, DownloadPageStartSendsOneRequestAndPassesNothingOn) {
  LocalHttpServer statistics(kStatisticsPort);
  // A port of 0 means the server could not take the fixed port that the edition's build sends to.
  if (statistics.port() == 0) {
    GTEST_SKIP() << "port " << kStatisticsPort << " of the built-in statistics host is taken by another program";
  }
  // Runs on the server's thread, hence the lock; every path gets a small GIF body.
  statistics.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_targets.push_back(request.target);
    response.set_content("GIF89a", "image/gif");
  });
  statistics.Start();
  UnreachableUpdateServer(4);
  // The launcher starts from the downloads folder, as a copy fetched by a download page would.
  const fs::path downloaded = Downloads("launch.exe");
  PlaceLauncher(EditionLauncher("agent4"), downloaded);

  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(RunAndWaitForAll(downloaded, "openurl=baidu"), 0) << StderrText();
  const std::time_t after = std::time(nullptr);

  std::vector<std::string> targets = Targets();
  ASSERT_EQ(targets.size(), 1u);
  // Decoded first, so escaped characters in the target compare with the plain expected text.
  std::string sent = PercentDecoded(targets[0]);
  const std::string expected = ExpectedBeforeTime();
  ASSERT_EQ(sent.substr(0, expected.size()), expected);
  ExpectTimeText(sent.substr(expected.size()), before, after);
  // This edition installs without a desktop shortcut.
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), ReadFileBytes(EditionLauncher("agent4")));
  EXPECT_EQ(ShortcutTarget("Drevel"), L"");

  // Started from the install folder by the page, the marker is used up there too.
  fs::remove(Install("launchlog.txt"));
  const std::time_t again = std::time(nullptr);
  ASSERT_EQ(RunAndWaitForAll(Install("launch.exe"), "openurl=baidu&from=page"), 0) << StderrText();
  const std::time_t done = std::time(nullptr);
  targets = Targets();
  // The second start sent exactly one more request.
  ASSERT_EQ(targets.size(), 2u);
  sent = PercentDecoded(targets[1]);
  ASSERT_EQ(sent.substr(0, expected.size()), expected);
  ExpectTimeText(sent.substr(expected.size()), again, done);
  const std::vector<std::string> log = LogLines();
  // Two launcher processes log this key, one with the page's line and one with an empty line.
  EXPECT_EQ(WithPrefix(log, "m_lpCmdLine"), (std::vector<std::string>{"m_lpCmdLineopenurl=baidu&from=page",
                                                                      "m_lpCmdLine"}));
  EXPECT_NE(IndexOf(log, "Cmd:"), -1);
  EXPECT_NE(IndexOf(log, "GetCommandLine:"), -1);
  // Sorted, because the two processes may end in either order.
  EXPECT_EQ(SortedWithPrefix(log, "ExitInstance:"),
            (std::vector<std::string>{"ExitInstance:launch", "ExitInstance:launchBin"}));
}

class HallInstallTest : public StartupRun {
 protected:
  HallInstallTest() { m_installFolderName = "2144zarnoth"; }
};

TEST_F(HallInstallTest, StartByThe2144HallInstallsAndMakesTheShortcutButOpensNoWindow) {
  const fs::path downloaded = Downloads("launch.exe");
  PlaceLauncher(EditionLauncher("agent5"), downloaded);
  UnreachableUpdateServer(5);
  // The hall's start line, which makes the downloaded launcher install itself.
  ASSERT_EQ(RunAndWaitForAll(downloaded, "2144zngame_N_"), 0) << StderrText();

  // The installed launch.exe is byte for byte the edition's launcher, so the downloaded copy was
  // installed.
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), ReadFileBytes(EditionLauncher("agent5")));
  EXPECT_EQ(ShortcutTarget("2144-Kordrath"), L"C:\\2144zarnoth\\launch.exe");
  EXPECT_FALSE(fs::exists(Install("launchBin.exe")));
  std::vector<std::string> log = LogLines();
  EXPECT_NE(IndexOf(log, "启动 C:\\2144zarnoth\\launch.exe"), -1);
  EXPECT_EQ(SortedWithPrefix(log, "ExitInstance:"), (std::vector<std::string>{"ExitInstance:launch"}));

  // From the install folder the hall's start only puts the shortcut back.
  fs::remove(m_drives.Native(DesktopFolder() + L"\\2144-Kordrath.lnk"));
  fs::remove(Install("launchlog.txt"));
  ASSERT_EQ(RunAndWaitForAll(Install("launch.exe"), "2144zngame_N_"), 0) << StderrText();
  EXPECT_EQ(ShortcutTarget("2144-Kordrath"), L"C:\\2144zarnoth\\launch.exe");
  EXPECT_FALSE(fs::exists(Install("launchBin.exe")));
  log = LogLines();
  EXPECT_TRUE(WithPrefix(log, "用快捷方式运行的").empty());
  EXPECT_EQ(SortedWithPrefix(log, "ExitInstance:"), (std::vector<std::string>{"ExitInstance:launch"}));
  EXPECT_TRUE(MessageBoxes().empty()) << StderrText();
}

}  // namespace
