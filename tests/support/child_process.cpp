/*
 * Starts test programs on posix with fork and execv, applying the options' environment changes and
 * redirections only in the child. It then waits by polling waitpid against a deadline and kills
 * any child that runs past it. Running processes are found through their /proc/<pid>/exe links,
 * compared by path prefix with the folder.
 */
#include "support/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// An empty path keeps the inherited descriptor, and a file that cannot be opened leaves it in
// place too.
void RedirectTo(const std::filesystem::path& file, int fd) {
  if (file.empty()) return;
  const int flags = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY | O_CREAT | O_APPEND;
  const int out = ::open(file.c_str(), flags, 0644);
  if (out >= 0) {
    ::dup2(out, fd);
    ::close(out);
  }
}

}  // namespace

pid_t StartChild(const ChildOptions& options) {
  std::vector<char*> argv;
  // Pointers into the strings of options, taken before fork; the child's copy of memory keeps them
  // valid up to execv.
  for (const std::string& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& [name, value] : options.env) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    RedirectTo(options.stdinFile, STDIN_FILENO);
    RedirectTo(options.stdoutFile, STDOUT_FILENO);
    RedirectTo(options.stderrFile, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int WaitChild(pid_t pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    // A normal exit gives its code and a signal gives 128 plus its number, so SIGKILL gives 137.
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void StopChild(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  WaitChild(pid, 1000);  // kills it when it does not end in time
}

int RunChild(const ChildOptions& options, int timeoutMs) {
  return WaitChild(StartChild(options), timeoutMs);
}

std::vector<pid_t> ProcessesWithImageUnder(const std::filesystem::path& folder) {
  std::error_code error;
  // Resolved the same way as the exe links, and ending in a slash so that "/a/b" does not match
  // "/a/bc".
  const std::string root = std::filesystem::weakly_canonical(folder, error).string() + "/";
  std::vector<pid_t> found;
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return found;
  while (const dirent* entry = ::readdir(processes)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    // Zombies and other users' processes have no readable image link.
    const std::filesystem::path image =
        std::filesystem::read_symlink(std::filesystem::path("/proc") / entry->d_name / "exe", error);
    if (error) continue;
    // A prefix test: rfind at position 0.
    if (image.string().rfind(root, 0) == 0) found.push_back(static_cast<pid_t>(std::stol(entry->d_name)));
  }
  ::closedir(processes);
  return found;
}

void KillProcess(pid_t pid) { ::kill(pid, SIGKILL); }
