// FILETIME values (100-nanosecond intervals since 1601-01-01 UTC) for Linux
// time stamps.
#pragma once
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace os::posix {

uint64_t FileTimeFromTimespec(const timespec& time);
timespec TimespecFromFileTime(uint64_t fileTime);

// The three Windows times of an entry. The creation time is, in this order,
// the one recorded by SetFileTime, the file system's birth time, or the last
// write time when the file system keeps no birth time.
FileTimes ReadFileTimes(const std::string& nativePath, const struct stat& info, bool followLinks);

}  // namespace os::posix
