// Starting programs (ShellExecuteW with the verb "open"), listing running
// processes (the tool-help snapshot) and ending them.
//
// On posix a file named *.exe that is an ELF binary or starts with "#!" can be
// started; its parameter text is split into arguments by the Windows rules
// (command_line.h), so the program sees the arguments a Windows C program
// would, and a program that rebuilds its command line from them
// (GetCommandLineParametersW) gets the same text back when the text was in
// canonical form. Started programs are not children that need reaping: they
// run on after the starter ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// ShellExecuteW(NULL, L"open", file, parameters, NULL, SW_SHOWNORMAL). Returns
// the shell's result: a value greater than 32 on success, otherwise an error
// value (2 file not found, 3 path not found, 5 access denied, 11 bad format)
// with the last error set.
intptr_t ShellExecuteOpen(const std::wstring& file, const std::wstring& parameters);

// ShellExecuteExW with SEE_MASK_NOCLOSEPROCESS: starts like ShellExecuteOpen
// and gives the new process's id (0 on failure, last error set). A non-empty
// `workingFolder` is the new process's current folder (lpDirectory); a folder
// that does not exist fails the start with error 267 (ERROR_DIRECTORY).
uint32_t ShellExecuteOpenWithId(const std::wstring& file, const std::wstring& parameters,
                                const std::wstring& workingFolder = std::wstring());

struct ProcessEntry {
  uint32_t processId = 0;
  std::wstring exeFile;  // szExeFile: the image file name without folder
};

// CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS) walked with Process32FirstW/NextW.
std::vector<ProcessEntry> SnapshotProcesses();

uint32_t GetCurrentProcessId();

// OpenProcess(PROCESS_TERMINATE, FALSE, id) succeeds (then closed again):
// the process exists and may be ended by this one.
bool CanTerminateProcess(uint32_t processId);
// OpenProcess(PROCESS_TERMINATE) + TerminateProcess(exitCode) + CloseHandle.
bool TerminateProcess(uint32_t processId, uint32_t exitCode);

// The NT-family test of GetVersion() (top bit clear): always true on posix.
bool IsNtFamily();
// Enables a privilege such as "SeShutdownPrivilege" in the process token
// (OpenProcessToken, LookupPrivilegeValueW, AdjustTokenPrivileges). Nothing to
// do on posix, where it returns true.
bool EnableProcessPrivilege(const std::wstring& privilegeName);

}  // namespace os
