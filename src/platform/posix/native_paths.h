// The posix backend's mapping between Windows paths and Linux paths: drive
// X:\ is the folder "x/" under the drive root ($ZN_DRIVE_ROOT, or a per-user
// default) and Z:\ is the Linux root "/", so every Linux path has a Windows
// name too. Only the posix backend and posix-only tests and tools use it.
#pragma once
#include <string>

namespace os::posix {

// The Linux path (UTF-8, slashes) of a Windows path. Existing components are
// found without regard to letter case, as Windows does.
std::string ToNativePath(const std::wstring& windowsPath);

// The Windows name of a Linux path (the inverse of ToNativePath).
std::wstring FromNativePath(const std::string& nativePath);

// The folder that holds the drives.
std::string DriveRoot();

}  // namespace os::posix
