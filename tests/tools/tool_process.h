// The built tools, run as child processes by the tests: to completion with
// their output captured, or (zn-serve) in the background until stopped.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The path of a built tool in the build's bin folder.
std::string ToolPath(const std::string& name);

// Environment changes for a child: a value sets the variable, nullopt removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

struct ToolResult {
  int exitCode = -1;  // -1 when it did not end in time; 128 + signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` and waits for it; output goes through files
// in `scratch`.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& scratch, const EnvironmentChanges& changes = {});

// zn-serve serving `root` on an ephemeral port, found through its port file.
class ServeProcess {
 public:
  ServeProcess(const std::filesystem::path& root, const std::filesystem::path& scratch);
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  int port() const { return m_port; }
  // Sends `signal` and waits; the exit code, or -1 if it did not exit
  // normally within a few seconds (it is then killed).
  int Stop(int signal);
  std::string Out() const;
  std::string Err() const;

 private:
  pid_t m_pid = -1;
  int m_port = 0;
  std::filesystem::path m_out;
  std::filesystem::path m_err;
};
