// Translation of errno values into the Windows error numbers the platform
// layer reports.
#pragma once
#include <cstdint>
#include <string>

namespace os::posix {

// A missing entry is "file not found" (2) when its folder exists and "path
// not found" (3) when the folder itself is missing or is not a folder.
uint32_t MissingEntryError(const std::string& nativePath);

// The Windows error for an errno from an operation on nativePath. EEXIST is
// reported as `existsError` (183 for folders and moves, 80 for exclusive creation).
uint32_t WindowsErrorFromErrno(int error, const std::string& nativePath, uint32_t existsError);

// Sets the thread's last error from errno and returns false, for `return Fail...;`.
bool FailWithErrno(int error, const std::string& nativePath, uint32_t existsError);
bool Fail(uint32_t windowsError);

}  // namespace os::posix
