// Starting programs through the shell, listing processes with a tool-help
// snapshot, and ending them.
#include "platform/processes.h"

#include "platform/win32/win32_headers.h"
#include <shellapi.h>
#include <tlhelp32.h>

namespace os {

// The HINSTANCE only carries a number: above 32 means the shell started the file, 32 or less is an
// error code.
intptr_t ShellExecuteOpen(const std::wstring& file, const std::wstring& parameters) {
  HINSTANCE result = ::ShellExecuteW(nullptr, L"open", file.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<intptr_t>(result);
}

uint32_t ShellExecuteOpenWithId(const std::wstring& file, const std::wstring& parameters,
                                const std::wstring& workingFolder) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // NOCLOSEPROCESS returns the new process's handle, NO_UI suppresses error dialogs, and NOASYNC
  // finishes the launch before the call returns.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  // An empty folder leaves the working folder to the system's default instead of passing an empty
  // path.
  info.lpDirectory = workingFolder.empty() ? nullptr : workingFolder.c_str();
  info.nShow = SW_SHOWNORMAL;
  // 0 stands for failure, with the last error set by the shell.
  if (!::ShellExecuteExW(&info)) return 0;
  if (info.hProcess == nullptr) {
    // The shell handed the file to a program already running: no new process.
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  // The handle is needed only for the id and is closed at once, so the id does not keep the
  // process object alive.
  const DWORD id = ::GetProcessId(info.hProcess);
  ::CloseHandle(info.hProcess);
  return id;
}

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> processes;
  // An empty list also means the snapshot could not be taken; each entry holds an id and the
  // executable's file name.
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return processes;
  PROCESSENTRY32W entry{};
  // The tool-help calls refuse an entry whose size field is not set first.
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    processes.push_back(ProcessEntry{entry.th32ProcessID, entry.szExeFile});
  }
  ::CloseHandle(snapshot);
  return processes;
}

uint32_t GetCurrentProcessId() { return ::GetCurrentProcessId(); }

// Checks the right to end a process by opening it with terminate access and closing it again
// without ending it.
bool CanTerminateProcess(uint32_t processId) {
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  if (process == nullptr) return false;
  ::CloseHandle(process);
  return true;
}

bool TerminateProcess(uint32_t processId, uint32_t exitCode) {
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  if (process == nullptr) return false;
  const bool ended = ::TerminateProcess(process, exitCode) != FALSE;
  // CloseHandle may change the last error, so TerminateProcess's error is saved and restored after
  // closing.
  const DWORD error = ::GetLastError();
  ::CloseHandle(process);
  ::SetLastError(error);
  return ended;
}

// The top bit of GetVersion's result is clear on NT-family systems and set on the Windows 9x
// family.
bool IsNtFamily() { return (::GetVersion() & 0x80000000u) == 0; }

bool EnableProcessPrivilege(const std::wstring& privilegeName) {
  HANDLE token = nullptr;
  // False with the last error set when the token cannot be opened, the privilege name is unknown,
  // or the token lacks the privilege.
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool enabled = ::LookupPrivilegeValueW(nullptr, privilegeName.c_str(), &privileges.Privileges[0].Luid) != FALSE &&
                 ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) != FALSE;
  // AdjustTokenPrivileges succeeds without enabling a privilege the token
  // lacks; its last error (ERROR_NOT_ALL_ASSIGNED) tells.
  const DWORD error = ::GetLastError();
  if (enabled && error != ERROR_SUCCESS) enabled = false;
  ::CloseHandle(token);
  ::SetLastError(error);
  return enabled;
}

}  // namespace os
