// Drives, their types and free space (GetLogicalDriveStringsW, GetDriveTypeW,
// GetDiskFreeSpaceExW). On posix a drive is a one-letter folder under the drive
// root, and Z: is the Linux root; every drive is a fixed drive.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// GetDriveTypeW results.
inline constexpr uint32_t kDriveUnknown = 0;
inline constexpr uint32_t kDriveNoRootDir = 1;
inline constexpr uint32_t kDriveRemovable = 2;
inline constexpr uint32_t kDriveFixed = 3;
inline constexpr uint32_t kDriveRemote = 4;
inline constexpr uint32_t kDriveCdrom = 5;
inline constexpr uint32_t kDriveRamdisk = 6;

// The root of every drive present, in letter order: "C:\", "D:\", ...
std::vector<std::wstring> GetLogicalDriveStringsW();
// The type of the drive whose root is given ("C:\").
uint32_t GetDriveTypeW(const std::wstring& root);
// Bytes free for the caller on the volume of the path; false with last error.
bool GetDiskFreeSpaceExW(const std::wstring& path, uint64_t& freeBytesForCaller,
                         uint64_t& totalBytes);

}  // namespace os
