/*
 * Helpers for start-up runs that place launchers and long-running sleeper programs, point an
 * edition's update URL at a dead port or at a server that never finishes its answer, and wait for
 * logged lines or for every process under the drive root to end. The trickling server counts each
 * request and streams a 1 GiB body in 4096-byte chunks, sending a chunk after each Pause(100) that
 * succeeds and ending the body when Pause returns false. The log filters pick lines by prefix,
 * sorted where several processes write at once, and find a line's position.
 */
#include "e2e/startup_run.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "support/child_process.h"
#include "support/wine.h"

namespace fs = std::filesystem;

TricklingUpdateServer::TricklingUpdateServer() {
  m_server.server().Get(".*", [this](const httplib::Request&, httplib::Response& response) {
    // Counted before the body starts, so WaitForRequest sees a request as soon as it arrives.
    ++m_requests;
    response.set_content_provider(
        size_t{1} << 30, "application/octet-stream",
        [this](size_t, size_t, httplib::DataSink& sink) {
          // Built once and shared by every call of every provider.
          static const std::string chunk(4096, ';');
          if (!m_server.Pause(100)) return false;
          return sink.write(chunk.data(), chunk.size());
        });
  });
  m_server.Start();
}

std::string TricklingUpdateServer::Url(const std::string& folder) const {
  return m_server.NarrowUrl("/" + folder);
}

// Polls every 20 ms and counts only the sleeps, so the real wait can run longer; with a timeout of
// 0 it returns false at once unless a request already came.
bool TricklingUpdateServer::WaitForRequest(int timeoutMs) const {
  for (int waited = 0; m_requests == 0; waited += 20) {
    if (waited >= timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

fs::path StartupRun::Downloads(const std::string& name) const {
  return m_drives.Native(L"C:\\Users\\player\\Downloads") / name;
}

std::string StartupRun::DownloadsInLog(const std::string& name) {
  // Wine names a started program by the letter case of the folders on its
  // disk, and its prefix's users folder is "users"; Windows keeps the path
  // the starter gave, and its folder is "Users" anyway.
  return std::string(RunsUnderWine() ? "C:\\users" : "C:\\Users") + "\\player\\Downloads\\" + name;
}

void StartupRun::PlaceLauncher(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// UnusedLocalPort gives a port that nothing listens on, so connections to the written LastResUrl
// are refused.
void StartupRun::UnreachableUpdateServer(int agent) {
  WriteSetting(agent, "LastResUrl", "http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/vexa/zarnoth/");
}

void StartupRun::WriteInstalledVersion(const std::string& version) const {
  // Written under a [VERSION] section with CRLF line ends.
  WriteFileBytes(Install("launch.ini"), "[VERSION]\r\nLaunchVersion=" + version + "\r\n");
}

// The 120 s deadline starts after the first launcher returns. Processes in `others` are removed
// from each poll, so they may keep running; with any other process still there at the deadline the
// result is -1 even when the first one exited with 0.
int StartupRun::RunAndWaitForAll(const fs::path& exe, const std::string& parameters,
                                 const std::vector<pid_t>& others) {
  const int code = RunLauncherAt(exe, parameters);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    std::vector<pid_t> running = ProcessesUnderDriveRoot();
    std::erase_if(running, [&](pid_t pid) { return std::ranges::find(others, pid) != others.end(); });
    if (running.empty()) return code;
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool StartupRun::WaitForLogLine(const std::string& line, int timeoutMs) const {
  for (int waited = 0; !LogHas(line); waited += 20) {
    if (waited >= timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

pid_t StartupRun::StartSleeperAt(const fs::path& image) {
  fs::create_directories(image.parent_path());
  fs::copy_file("/bin/sleep", image, fs::copy_options::overwrite_existing);
  ChildOptions sleeper;
  sleeper.argv = {image.string(), "300"};
  const pid_t pid = StartChild(sleeper);
  m_started.push_back(pid);
  // Running once its image is the file (after exec).
  for (int i = 0; i < 500; ++i) {
    std::error_code error;
    // Compares the /proc exe link with the image's canonical path; the error overload turns a not
    // yet readable /proc entry into a miss. After 500 tries of 10 ms, about 5 s, the pid is
    // returned anyway.
    if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) == fs::canonical(image)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pid;
}

std::vector<std::string> StartupRun::WithPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    // rfind from position 0 only matches at the start, so this tests for the prefix.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

std::vector<std::string> StartupRun::SortedWithPrefix(const std::vector<std::string>& lines,
                                                      const std::string& prefix) {
  std::vector<std::string> found = WithPrefix(lines, prefix);
  std::ranges::sort(found);
  return found;
}

int StartupRun::IndexOf(const std::vector<std::string>& lines, const std::string& line, int from) {
  // A negative `from` counts as 0; a `from` at or past the end gives -1.
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines.size(); ++i) {
    if (lines[i] == line) return static_cast<int>(i);
  }
  return -1;
}
