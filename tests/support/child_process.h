// Programs started by tests and waited for: whole launcher processes, the
// tools, servers.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ChildOptions {
  std::vector<std::string> argv;                 // argv[0] is the program's path
  std::map<std::string, std::string> env;        // set (or, with an empty value, unset) in the child
  std::filesystem::path stdinFile;               // empty: inherited
  std::filesystem::path stdoutFile;              // empty: inherited
  std::filesystem::path stderrFile;              // empty: inherited
};

pid_t StartChild(const ChildOptions& options);
// The exit code, or -1 when the child did not end within the time (it is then killed).
int WaitChild(pid_t pid, int timeoutMs);
// SIGTERM, then SIGKILL if it does not end within a second; waits for it.
void StopChild(pid_t pid);
// Runs to completion.
int RunChild(const ChildOptions& options, int timeoutMs);
