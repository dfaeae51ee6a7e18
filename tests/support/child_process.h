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
  std::filesystem::path stdoutFile;              // empty: inherited; appended to, so children can share it
  std::filesystem::path stderrFile;              // empty: inherited; appended to, so children can share it
};

pid_t StartChild(const ChildOptions& options);
// The exit code, or -1 when the child did not end within the time (it is then killed).
int WaitChild(pid_t pid, int timeoutMs);
// SIGTERM, then SIGKILL if it does not end within a second; waits for it.
void StopChild(pid_t pid);
// Runs to completion.
int RunChild(const ChildOptions& options, int timeoutMs);

// Every running program whose image lies in `folder` or below (a test's drive
// root: the launchers a test started and whatever they started in turn),
// whoever started it. On Windows, where a test's drives are the machine's,
// the system's own folder does not count.
std::vector<pid_t> ProcessesWithImageUnder(const std::filesystem::path& folder);
// Ends a process at once, as a crash would (SIGKILL, TerminateProcess).
void KillProcess(pid_t pid);
