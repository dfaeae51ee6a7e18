#include "tools/tool_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/temp_drive_root.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ChildEnvironment(const EnvironmentChanges& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (changes.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) environment.push_back(name + "=" + *value);
  }
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const fs::path& out, const fs::path& err, const EnvironmentChanges& changes) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = ChildEnvironment(changes);
  auto argvPointers = Pointers(argv);
  auto environmentPointers = Pointers(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(),
                                  environmentPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Waits up to `limit` for the child; kills it when it overstays.
int WaitWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ExitCode(status);
}

}  // namespace

std::string ToolPath(const std::string& name) { return std::string(ZN_BIN_DIR) + "/" + name; }

ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments,
                   const fs::path& scratch, const EnvironmentChanges& changes) {
  const fs::path out = scratch / "tool.stdout";
  const fs::path err = scratch / "tool.stderr";
  const pid_t pid = Spawn(program, arguments, out, err, changes);
  ToolResult result;
  result.exitCode = WaitWithin(pid, std::chrono::seconds(60));
  result.out = ReadFileBytes(out);
  result.err = ReadFileBytes(err);
  fs::remove(out);
  fs::remove(err);
  return result;
}

ServeProcess::ServeProcess(const fs::path& root, const fs::path& scratch)
    : out_(scratch / "serve.stdout"), err_(scratch / "serve.stderr") {
  const fs::path portFile = scratch / "serve.port";
  fs::remove(portFile);  // left by an earlier server
  pid_ = Spawn(ToolPath("zn-serve"), {"--root", root.string(), "--port-file", portFile.string()},
               out_, err_, {});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(portFile);
    if (!(in >> port_)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (port_ == 0) {
    Stop(SIGKILL);
    throw std::runtime_error("zn-serve did not report its port: " + Err());
  }
}

ServeProcess::~ServeProcess() {
  if (pid_ > 0) Stop(SIGKILL);
}

int ServeProcess::Stop(int signal) {
  kill(pid_, signal);
  const int code = WaitWithin(pid_, std::chrono::seconds(10));
  pid_ = -1;
  return code;
}

std::string ServeProcess::Out() const { return ReadFileBytes(out_); }
std::string ServeProcess::Err() const { return ReadFileBytes(err_); }
