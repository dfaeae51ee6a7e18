// The real window's start, as a player sees it, on the current X display:
// from starting the installed launcher to its first frame on the screen and
// to the login page painted in it, and the peak memory of the window copy
// and of the web engine's processes. Run by scripts/bench-window, which
// installs the demo game, serves it and provides the display.
//   window_bench INSTALLED_LAUNCH_EXE [rounds]
#include <gtk/gtk.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

uint32_t ScreenPixel(int x, int y) {
  GdkPixbuf* pixel = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  if (pixel == nullptr) return 0xFFFFFFFFu;
  const guchar* bytes = gdk_pixbuf_get_pixels(pixel);
  const uint32_t rgb = (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
  g_object_unref(pixel);
  return rgb;
}

struct Process {
  pid_t parent = 0;
  std::string name;
  std::string commandLine;
};

std::map<pid_t, Process> AllProcesses() {
  std::map<pid_t, Process> all;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      const std::string folder = "/proc/" + std::to_string(pid);
      std::ifstream stat(folder + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const size_t open = text.find('(');
      const size_t close = text.rfind(')');
      if (open == std::string::npos || close == std::string::npos) continue;
      std::istringstream rest(text.substr(close + 2));
      char state = 0;
      Process process;
      rest >> state >> process.parent;
      process.name = text.substr(open + 1, close - open - 1);
      std::ifstream commandLine(folder + "/cmdline");
      process.commandLine.assign((std::istreambuf_iterator<char>(commandLine)), std::istreambuf_iterator<char>());
      all[pid] = process;
    }
    closedir(proc);
  }
  return all;
}

// The launcher's processes: every program started from the install folder
// (they detach from their starter) and everything below them (the web
// engine's processes), with their command names.
std::map<pid_t, std::string> LauncherProcesses(const std::string& installFolder) {
  const std::map<pid_t, Process> all = AllProcesses();
  std::map<pid_t, std::string> found;
  std::set<pid_t> frontier;
  for (const auto& [pid, process] : all) {
    if (process.commandLine.rfind(installFolder, 0) == 0) {
      found[pid] = process.name;
      frontier.insert(pid);
    }
  }
  while (!frontier.empty()) {
    std::set<pid_t> next;
    for (const auto& [pid, process] : all) {
      if (frontier.count(process.parent) && !found.count(pid)) {
        found[pid] = process.name;
        next.insert(pid);
      }
    }
    frontier = next;
  }
  return found;
}

// When a process started, in milliseconds since the machine started.
double StartedMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  for (int index = 3; index <= 22 && rest >> field; ++index) {
    if (index == 22) return std::atof(field.c_str()) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return -1;
}

long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "usage (on an X display): window_bench INSTALLED_LAUNCH_EXE [rounds]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string launcher = argv[1];
  const std::string installFolder = launcher.substr(0, launcher.rfind('/') + 1);
  GdkRectangle work{};
  gdk_monitor_get_workarea(gdk_display_get_monitor(gdk_display_get_default(), 0), &work);
  // Where the 1221 x 674 window opens, a painted pixel of its shield, and a
  // pixel of the page area (opaque black until the page paints).
  const int left = work.x + (work.width - 1221) / 2;
  const int top = work.y + (work.height - 674) / 2;
  const int frameX = left + 100, frameY = top + 300;
  const int pageX = left + 700, pageY = top + 450;

  std::vector<double> firstFrame, pageShown, fromWindowCopy;
  std::map<std::string, long> peak;
  for (int round = 0; round < rounds; ++round) {
    const uint32_t desktop = ScreenPixel(frameX, frameY);
    const auto started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
      unsetenv("ZN_HEADLESS");
      execl(argv[1], argv[1], static_cast<char*>(nullptr));
      _exit(127);
    }
    const double launcherStarted = StartedMs(child);
    double frameMs = -1, pageMs = -1, windowCopyMs = -1;
    while (std::chrono::duration<double>(Clock::now() - started).count() < 30) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      if (frameMs < 0 && ScreenPixel(frameX, frameY) != desktop) {
        frameMs = ms;
        // The window copy's start, from the system's record (10 ms steps).
        for (const auto& [pid, name] : LauncherProcesses(installFolder)) {
          if (name.find("launchBin") == 0) windowCopyMs = StartedMs(pid) - launcherStarted;
        }
      }
      const uint32_t page = ScreenPixel(pageX, pageY);
      if (frameMs >= 0 && page != 0 && page != desktop) {
        pageMs = ms;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const auto& [pid, name] : LauncherProcesses(installFolder)) {
      const std::string role = name.find("WebKit") == 0 ? name : "launcher (" + name + ")";
      peak[role] = std::max(peak[role], PeakKiB(pid));
    }
    // Ended as the player would end it; then wait until every process is gone,
    // so the next round starts as a first start again.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::map<pid_t, std::string> left = LauncherProcesses(installFolder);
      if (left.empty()) break;
      for (const auto& [pid, name] : left) kill(pid, attempt < 50 ? SIGTERM : SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (frameMs < 0 || pageMs < 0) {
      std::fprintf(stderr, "round %d: the window or the page never showed\n", round + 1);
      return 1;
    }
    firstFrame.push_back(frameMs);
    fromWindowCopy.push_back(frameMs - windowCopyMs);
    pageShown.push_back(pageMs);
  }
  std::printf("window start (%d rounds, medians, from starting the installed launcher):\n", rounds);
  std::printf("  first frame on the screen   %7.1f ms\n", Median(firstFrame));
  std::printf("  ... after the window copy's start %7.1f ms   (target: 150 ms; the start is known to 10 ms)\n",
              Median(fromWindowCopy));
  std::printf("  login page painted          %7.1f ms\n", Median(pageShown));
  for (const auto& [role, kib] : peak) std::printf("  peak memory %-26s %7.1f MiB\n", role.c_str(), kib / 1024.0);
  return 0;
}
