// A whole launcher run in a temporary drive root against an update server
// published with zn-publish and served by zn-serve, with the demo game as
// the game: it records the command line it is started with. Launchers of
// other editions, started from any place, and the processes they start in
// turn are tracked by the drive root their images lie under. Under Wine the
// drives are the prefix's own, and the test lays out and serves the same tree
// itself (e2e/win32_update_tree.h).
#pragma once
#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/local_http_server.h"
#include "support/temp_drive_root.h"

struct PublishOptions {
  std::string folder = "vexa/zarnoth";  // below the server root
  std::string launcherVersion = "2054";
  std::string launcherName = "launch.exe";
  std::filesystem::path launcherBinary;  // default: the demo game (it records how it was started)
  std::string gameVersion = "1.0.0";
  std::string archiveName = "zn.zip";
  std::string agentKey = "vexa";  // names the launcher's folder on the server
  // More files of the game, by path below the game folder, with their bytes.
  std::map<std::string, std::string> extraGameFiles;
};

// The launch.exe of an edition built for the tests (see tests/CMakeLists.txt):
// "agent2-2055", "agent4", "agent5", "agent8", "agent14", "agent201".
std::filesystem::path EditionLauncher(const std::string& edition);
// The launch.exe of this build (agent 2, build 2054).
std::filesystem::path BuiltLauncher();

class LauncherRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Removes the settings, the desktop shortcut and the player's download folder.
  void ForgetLauncherState() const;

  // Publishes the demo game below the server root.
  void Publish(const PublishOptions& options);
  // Starts zn-serve on the server root (once; under Wine a server in the test process).
  void Serve(const std::string& host = "127.0.0.1");
  std::string ServerUrl(const std::string& path) const;
  // A login address on the served update folder.
  std::string LoginUrl(const std::string& folder = "vexa/zarnoth") const;
  // The game's command line after a login at LoginUrl(folder).
  std::string ExpectedGameLine(const std::string& folder = "vexa/zarnoth") const;

  // Runs the installed window copy (C:\vexazarnoth\launchBin.exe) with the
  // parameter text; returns its exit code (-1: it did not end in time).
  int RunLauncher(const std::string& parameters, const std::string& messageBoxAnswer = "");
  // Starts the launcher file at `exe` (a Linux path, usually under the drive
  // root) with the parameter text, as a player or a hall would; does not wait.
  pid_t StartLauncherAt(const std::filesystem::path& exe, const std::string& parameters,
                        const std::string& messageBoxAnswer = "");
  // Starts it and waits for that one process; its exit code (-1: not in time).
  int RunLauncherAt(const std::filesystem::path& exe, const std::string& parameters,
                    const std::string& messageBoxAnswer = "");
  // Every file of the game last published is in the install folder with the
  // same bytes.
  void ExpectPublishedGameFilesInstalled() const;
  // Processes whose image lies under this test's drive root: the launchers
  // started here and everything they started in turn.
  std::vector<pid_t> ProcessesUnderDriveRoot() const;
  // Waits until none of them runs any more; false when some still run.
  bool WaitForProcessesUnderDriveRoot(int timeoutMs) const;
  // SIGKILLs them (and reaps the ones started here).
  void KillProcessesUnderDriveRoot();

  // A value of LaunchData.txt (the settings every edition shares, by agent section).
  void WriteSetting(int agent, const std::string& key, const std::string& value) const;
  std::string ReadSetting(int agent, const std::string& key) const;
  // The desktop folder and a shortcut on it, as the launcher names them.
  std::wstring DesktopFolder() const;
  // The target of the desktop shortcut `name` + ".lnk"; empty when there is none.
  std::wstring ShortcutTarget(const std::string& name) const;

  // What the server was asked for since the last call: "GET /path 200".
  std::vector<std::string> TakeRequests();
  // The game's recorded command lines (waits briefly for the first one).
  std::vector<std::string> GameCommandLines(bool expectOne = true);
  // The launcher's log as UTF-8 lines without time stamps.
  std::vector<std::string> LogLines() const;
  // The same for another log file (a run that ended before it knew its install folder).
  std::vector<std::string> LogLinesOf(const std::filesystem::path& logFile) const;
  bool LogHas(const std::string& line) const;
  // The launcher's message boxes ("MessageBox:" lines on its standard error).
  std::vector<std::string> MessageBoxes() const;
  // Everything the launcher processes wrote to standard error.
  std::string StderrText() const;
  bool StderrHas(const std::string& text) const { return StderrText().find(text) != std::string::npos; }
  // A published file of the default update folder (below the server root).
  std::filesystem::path ServerFile(const std::string& relative) const {
    return m_serverRoot / "vexa/zarnoth" / relative;
  }
  std::string FirstMac() const;

  // The install folder (C:\<m_installFolderName>\) as a path of the test's system.
  std::filesystem::path Install(const std::string& relative = "") const;

  // Set in a derived fixture's constructor: the edition's install folder, and
  // whether SetUp installs this build's window copy (launchBin.exe) there.
  std::string m_installFolderName = "vexazarnoth";
  bool m_installWindowCopy = true;

  // More environment for the launcher processes a test starts (a fault step).
  std::map<std::string, std::string> m_launcherEnvironment;

  TempDriveRoot m_drives;
  std::filesystem::path m_work;        // server root, records, outputs
  std::filesystem::path m_serverRoot;
  pid_t m_server = -1;
  std::unique_ptr<LocalHttpServer> m_inProcessServer;  // under Wine, instead of zn-serve
  int m_port = 0;
  std::string m_serverHost = "127.0.0.1";
  size_t m_requestsSeen = 0;
  std::filesystem::path m_serverLog;
  std::filesystem::path m_gameRecord;
  std::filesystem::path m_launcherStderr;
  std::vector<pid_t> m_started;  // launcher processes started here, reaped in TearDown
};
