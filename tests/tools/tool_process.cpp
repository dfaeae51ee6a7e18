/*
 * Runs the built tools as child processes that read /dev/null and write stdout and stderr to files
 * in a scratch folder. RunTool waits for the tool, then reads both files and deletes them.
 * ServeProcess starts zn-serve with a port file and polls that file until a port number can be
 * read. Stop sends a signal and waits; the destructor kills the server only if it is still
 * running, because Stop sets m_pid to -1.
 */
#include "tools/tool_process.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/child_process.h"
#include "support/temp_drive_root.h"

namespace fs = std::filesystem;

namespace {

// Starts the program with fresh output files and no input.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const fs::path& out, const fs::path& err, const EnvironmentChanges& changes) {
  ChildOptions options;
  options.argv = {program};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  for (const auto& [name, value] : changes) options.env[name] = value.value_or("");
  options.stdinFile = "/dev/null";
  options.stdoutFile = out;
  options.stderrFile = err;
  // Old output files are removed before the start, so a read never returns text from an earlier
  // run.
  fs::remove(out);
  fs::remove(err);
  const pid_t pid = StartChild(options);
  if (pid <= 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

}  // namespace

std::string ToolPath(const std::string& name) { return std::string(ZN_BIN_DIR) + "/" + name; }

ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments,
                   const fs::path& scratch, const EnvironmentChanges& changes) {
  const fs::path out = scratch / "tool.stdout";
  const fs::path err = scratch / "tool.stderr";
  const pid_t pid = Spawn(program, arguments, out, err, changes);
  ToolResult result;
  // Waits at most 60000 ms. The header gives -1 as the code for a tool that did not end in time.
  result.exitCode = WaitChild(pid, 60000);
  result.out = ReadFileBytes(out);
  result.err = ReadFileBytes(err);
  fs::remove(out);
  fs::remove(err);
  return result;
}

ServeProcess::ServeProcess(const fs::path& root, const fs::path& scratch)
    : m_out(scratch / "serve.stdout"), m_err(scratch / "serve.stderr") {
  const fs::path portFile = scratch / "serve.port";
  fs::remove(portFile);  // left by an earlier server
  m_pid = Spawn(ToolPath("zn-serve"), {"--root", root.string(), "--port-file", portFile.string()},
               m_out, m_err, {});
  // Polls every 5 ms for up to 10 s. A read that fails, because the file is missing or not yet
  // holding a number, leaves m_port at 0 and the loop continues.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (m_port == 0 && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(portFile);
    if (!(in >> m_port)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (m_port == 0) {
    // The server is killed before throwing, and its stderr goes into the exception message.
    Stop(SIGKILL);
    throw std::runtime_error("zn-serve did not report its port: " + Err());
  }
}

ServeProcess::~ServeProcess() {
  if (m_pid > 0) Stop(SIGKILL);
}

int ServeProcess::Stop(int signal) {
  kill(m_pid, signal);
  const int code = WaitChild(m_pid, 10000);
  // Marking the process gone stops the destructor from signalling a pid that has already been
  // waited for.
  m_pid = -1;
  return code;
}

std::string ServeProcess::Out() const { return ReadFileBytes(m_out); }
std::string ServeProcess::Err() const { return ReadFileBytes(m_err); }
