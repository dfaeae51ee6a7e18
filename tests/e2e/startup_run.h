// Start-up runs: launchers started from a download folder, the install folder
// or another drive, in editions of their own, and the processes they start in
// turn. Launchers that reach their window are pointed at an update server
// that refuses them (the window gives up and the run ends) or at one that
// trickles its answer forever (the window stays open until the test ends it).
#pragma once
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/launcher_run.h"
#include "support/local_http_server.h"

// Answers every request with 200 and a body that never ends, a few KiB at a
// time: fast enough for every speed limit, so the window waits in its first step.
class TricklingUpdateServer {
 public:
  TricklingUpdateServer();
  // An update folder on this server ("http://127.0.0.1:<port>/<folder>").
  std::string Url(const std::string& folder) const;
  // Waits for the first request; false when none came within the time.
  bool WaitForRequest(int timeoutMs) const;

 private:
  std::atomic<int> m_requests{0};
  LocalHttpServer m_server;  // last: its threads stop before the counter goes
};

class StartupRun : public LauncherRun {
 protected:
  StartupRun() { m_installWindowCopy = false; }

  // A file in the player's download folder (C:\Users\player\Downloads\).
  std::filesystem::path Downloads(const std::string& name) const;
  // Its Windows path as a launcher started from there names itself.
  static std::string DownloadsInLog(const std::string& name);
  // Copies a launcher file to `to`, creating the folders, replacing a file there.
  static void PlaceLauncher(const std::filesystem::path& from, const std::filesystem::path& to);
  // The edition's update server refuses connections: a window gives up at once.
  void UnreachableUpdateServer(int agent);
  // The installed launcher's version file with LaunchVersion = `version`.
  void WriteInstalledVersion(const std::string& version) const;
  // Runs `exe`, then waits until every process it started in turn has ended
  // (besides `others`, which keep running). The first process's exit code, or
  // -1 when it or a later one did not end in time.
  int RunAndWaitForAll(const std::filesystem::path& exe, const std::string& parameters,
                       const std::vector<pid_t>& others = {});
  // Waits until the install folder's log holds `line`; false when it does not in time.
  bool WaitForLogLine(const std::string& line, int timeoutMs) const;
  // Starts a program that keeps running from the file `image` (a copy of sleep).
  pid_t StartSleeperAt(const std::filesystem::path& image);

  // The lines that start with `prefix`, in log order.
  static std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const std::string& prefix);
  // The same, sorted: for lines of several processes whose order is up to the scheduler.
  static std::vector<std::string> SortedWithPrefix(const std::vector<std::string>& lines,
                                                   const std::string& prefix);
  // The index of the first line equal to `line` at or after `from`; -1 when absent.
  static int IndexOf(const std::vector<std::string>& lines, const std::string& line, int from = 0);
};
