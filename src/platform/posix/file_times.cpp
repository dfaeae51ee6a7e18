/*
 * Converts between Linux timespecs and FILETIME counts by shifting the epoch and scaling to
 * 100-nanosecond units. ReadFileTimes builds all three Windows times from lstat or stat
 * information plus the extra sources listed in the header.
 */
#include "platform/posix/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/posix/emulated_attributes.h"

namespace os::posix {

namespace {

constexpr int64_t kIntervalsPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

}  // namespace

// Example: the Unix epoch, 0 seconds and 0 nanoseconds, gives 11,644,473,600 × 10,000,000 =
// 116,444,736,000,000,000. Times before 1601 are clamped to 0.
uint64_t FileTimeFromTimespec(const timespec& time) {
  const int64_t intervals = (static_cast<int64_t>(time.tv_sec) + kSecondsFrom1601To1970) * kIntervalsPerSecond +
                            static_cast<int64_t>(time.tv_nsec) / 100;
  return intervals < 0 ? 0 : static_cast<uint64_t>(intervals);
}

timespec TimespecFromFileTime(uint64_t fileTime) {
  const auto intervals = static_cast<int64_t>(fileTime);
  timespec time {};
  // The inverse conversion; precision below 100 nanoseconds does not come back.
  time.tv_sec = static_cast<time_t>(intervals / kIntervalsPerSecond - kSecondsFrom1601To1970);
  time.tv_nsec = static_cast<long>((intervals % kIntervalsPerSecond) * 100);
  return time;
}

FileTimes ReadFileTimes(const std::string& nativePath, const struct stat& info, bool followLinks) {
  FileTimes times;
  times.lastAccess = FileTimeFromTimespec(info.st_atim);
  times.lastWrite = FileTimeFromTimespec(info.st_mtim);
  // getxattr follows links, so for a link that is not followed, a recorded time would belong to
  // the target and is skipped.
  if (followLinks || !S_ISLNK(info.st_mode)) {
    if (const auto recorded = StoredCreationTime(nativePath)) {
      times.creation = *recorded;
      return times;
    }
  }
  struct statx extended {};
  // The birth time is used only when statx both succeeds and reports it in its mask.
  const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
  if (::statx(AT_FDCWD, nativePath.c_str(), flags, STATX_BTIME, &extended) == 0 &&
      (extended.stx_mask & STATX_BTIME) != 0) {
    timespec birth {};
    birth.tv_sec = static_cast<time_t>(extended.stx_btime.tv_sec);
    birth.tv_nsec = static_cast<long>(extended.stx_btime.tv_nsec);
    times.creation = FileTimeFromTimespec(birth);
  } else {
    times.creation = times.lastWrite;
  }
  return times;
}

}  // namespace os::posix
