// Special folders (SHGetFolderPathW) and this program's own location.
#pragma once
#include <string>

namespace os {

enum class SpecialFolder {
  CommonAppData,  // CSIDL_COMMON_APPDATA: C:\ProgramData
  Desktop,        // CSIDL_DESKTOP: C:\Users\<user>\Desktop
};

// The folder's path without a trailing backslash; the posix backend creates
// it under the drive root when missing, as Windows always has it.
std::wstring SHGetFolderPathW(SpecialFolder folder);

// GetModuleFileNameW(NULL): the full Windows path of the running executable.
std::wstring GetModuleFileNameW();
// GetCurrentDirectoryW: the current folder, without a trailing backslash
// (except for a drive root, "C:\").
std::wstring GetCurrentDirectoryW();
bool SetCurrentDirectoryW(const std::wstring& path);
// GetCommandLineW: the whole command line of the process, program path
// included (command_line.h splits it). The posix backend writes the program's
// Windows path, quoted when it holds a blank, and each argument quoted as the
// Windows C runtime needs it to split back into that argument, all separated
// by single blanks.
std::wstring GetCommandLineW();

}  // namespace os
