// Programs started by Windows tests (CreateProcessW): the argument vector is
// quoted into a command line by the C runtime's rules, the environment is
// this process's with the options' changes, and the process is waited for
// through its handle, kept here by process id.
#include "support/child_process.h"

#include <cwctype>
#include <map>
#include <mutex>

#include "platform/code_pages.h"
#include "platform/command_line.h"

#include "platform/win32/win32_headers.h"
#include <tlhelp32.h>

namespace {

std::mutex g_lock;
std::map<pid_t, HANDLE> g_processes;

std::wstring Wide(const std::string& text) { return os::MultiByteToWideChar(os::kCodePageUtf8, text); }

// This process's environment with the changes of `changes` (an empty value unsets).
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& changes) {
  std::map<std::wstring, std::wstring> variables;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring text = entry;
      const size_t equals = text.find(L'=', 1);  // names such as "=C:" start with '='
      if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      variables.erase(Wide(name));
    } else {
      variables[Wide(name)] = Wide(value);
    }
  }
  std::wstring result;
  for (const auto& [name, value] : variables) result += name + L"=" + value + L'\0';
  return result + L'\0';
}

// Output files are appended to and shared, as on posix: the launchers of one
// test write their standard error into one file, one after another or at once.
HANDLE OpenForChild(const std::filesystem::path& path, bool writing) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(path.wstring().c_str(), writing ? FILE_APPEND_DATA : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                       writing ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towlower(ch));
  return text;
}

// The system's own folder ("c:\\windows\\"), where Wine's services run from.
std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
  return Lower(std::wstring(folder, length)) + L"\\";
}

}  // namespace

pid_t StartChild(const ChildOptions& options) {
  std::vector<std::wstring> arguments;
  for (const std::string& argument : options.argv) arguments.push_back(Wide(argument));
  std::wstring commandLine = os::JoinCommandLineArguments(arguments);
  std::wstring environment = EnvironmentBlock(options.env);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const bool redirect = !options.stdinFile.empty() || !options.stdoutFile.empty() || !options.stderrFile.empty();
  if (redirect) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = options.stdinFile.empty() ? ::GetStdHandle(STD_INPUT_HANDLE) : OpenForChild(options.stdinFile, false);
    startup.hStdOutput = options.stdoutFile.empty() ? ::GetStdHandle(STD_OUTPUT_HANDLE) : OpenForChild(options.stdoutFile, true);
    startup.hStdError = options.stderrFile.empty() ? ::GetStdHandle(STD_ERROR_HANDLE) : OpenForChild(options.stderrFile, true);
  }
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, redirect ? TRUE : FALSE,
                                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &process);
  if (redirect) {
    if (!options.stdinFile.empty()) ::CloseHandle(startup.hStdInput);
    if (!options.stdoutFile.empty()) ::CloseHandle(startup.hStdOutput);
    if (!options.stderrFile.empty()) ::CloseHandle(startup.hStdError);
  }
  if (!started) return -1;
  ::CloseHandle(process.hThread);
  std::lock_guard<std::mutex> lock(g_lock);
  g_processes[static_cast<pid_t>(process.dwProcessId)] = process.hProcess;
  return static_cast<pid_t>(process.dwProcessId);
}

int WaitChild(pid_t pid, int timeoutMs) {
  HANDLE process = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    const auto found = g_processes.find(pid);
    if (found == g_processes.end()) return -1;
    process = found->second;
  }
  if (::WaitForSingleObject(process, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, INFINITE);
    std::lock_guard<std::mutex> lock(g_lock);
    g_processes.erase(pid);
    ::CloseHandle(process);
    return -1;
  }
  DWORD exitCode = 0;
  ::GetExitCodeProcess(process, &exitCode);
  std::lock_guard<std::mutex> lock(g_lock);
  g_processes.erase(pid);
  ::CloseHandle(process);
  return static_cast<int>(exitCode);
}

// Windows has no polite request to a program without a window: it is ended.
void StopChild(pid_t pid) { WaitChild(pid, 0); }

int RunChild(const ChildOptions& options, int timeoutMs) {
  const pid_t pid = StartChild(options);
  return pid < 0 ? -1 : WaitChild(pid, timeoutMs);
}

std::vector<pid_t> ProcessesWithImageUnder(const std::filesystem::path& folder) {
  std::wstring root = Lower(folder.wstring());
  if (root.empty() || root.back() != L'\\') root += L'\\';
  const std::wstring system = SystemFolder();
  std::vector<pid_t> found;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == ::GetCurrentProcessId()) continue;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    wchar_t image[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    DWORD exitCode = 0;
    // A process that has ended but whose handle someone still holds is no longer running.
    const bool running = ::GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    if (running && ::QueryFullProcessImageNameW(process, 0, image, &size)) {
      const std::wstring path = Lower(std::wstring(image, size));
      if (path.rfind(root, 0) == 0 && path.rfind(system, 0) != 0) {
        found.push_back(static_cast<pid_t>(entry.th32ProcessID));
      }
    }
    ::CloseHandle(process);
  }
  ::CloseHandle(snapshot);
  return found;
}

void KillProcess(pid_t pid) {
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return;
  ::TerminateProcess(process, 1);
  ::WaitForSingleObject(process, 5000);
  ::CloseHandle(process);
}
