// Windows path names on every backend. The posix backend maps drive X:\ to the
// folder "x/" under the drive root ($ZN_DRIVE_ROOT, or a per-user default) and
// Z:\ to the Linux root "/", so every Linux path has a Windows name too.
#pragma once
#include <string>

namespace os {

inline constexpr size_t kMaxPath = 260;  // MAX_PATH: 259 characters and a terminator

// The native (backend) name of a Windows path: on posix a UTF-8 Linux path with
// slashes; on win32 the path itself. Existing components are found without
// regard to letter case, as Windows does.
std::string ToNativePath(const std::wstring& windowsPath);

// The Windows name of a native path (the inverse of ToNativePath).
std::wstring FromNativePath(const std::string& nativePath);

// The folder that holds the drives (posix only; empty on win32).
std::string DriveRoot();

}  // namespace os
