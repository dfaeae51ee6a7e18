// Local time, ticks and sleeping on posix. FILETIME values count 100 ns since
// 1601-01-01 UTC; the local/UTC offset applied is the one in force at the
// instant converted, taken from the machine's time zone (TZ and tzdata).
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace os {

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

struct SplitFileTime {
  int64_t unixSeconds;
  int64_t remainderTicks;  // 0 .. kTicksPerSecond - 1
};

SplitFileTime Split(uint64_t fileTime) {
  const auto ticks = static_cast<int64_t>(fileTime);
  return {ticks / kTicksPerSecond - kSecondsFrom1601To1970, ticks % kTicksPerSecond};
}

uint64_t Join(int64_t unixSeconds, int64_t remainderTicks) {
  const int64_t ticks = (unixSeconds + kSecondsFrom1601To1970) * kTicksPerSecond + remainderTicks;
  return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

}  // namespace

SystemTime GetLocalTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const time_t seconds = now.tv_sec;
  tm local{};
  ::localtime_r(&seconds, &local);
  SystemTime result;
  result.year = static_cast<uint16_t>(local.tm_year + 1900);
  result.month = static_cast<uint16_t>(local.tm_mon + 1);
  result.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  result.day = static_cast<uint16_t>(local.tm_mday);
  result.hour = static_cast<uint16_t>(local.tm_hour);
  result.minute = static_cast<uint16_t>(local.tm_min);
  // A leap second (tm_sec 60) does not exist in SYSTEMTIME.
  result.second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  result.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1'000'000);
  return result;
}

uint32_t GetTickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t milliseconds =
      static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1'000'000u;
  return static_cast<uint32_t>(milliseconds);  // wraps at 2^32 like the Windows counter
}

void Sleep(uint32_t milliseconds) {
  timespec remaining{static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1'000'000L};
  // A signal must not cut the sleep short.
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

uint64_t LocalFileTimeToFileTime(uint64_t localFileTime) {
  const SplitFileTime local = Split(localFileTime);
  const time_t localSeconds = static_cast<time_t>(local.unixSeconds);
  tm fields{};
  ::gmtime_r(&localSeconds, &fields);  // the local wall-clock fields, read as they stand
  fields.tm_isdst = -1;                // let the zone decide whether DST applies
  const time_t utcSeconds = ::mktime(&fields);
  return Join(static_cast<int64_t>(utcSeconds), local.remainderTicks);
}

uint64_t FileTimeToLocalFileTime(uint64_t fileTime) {
  const SplitFileTime utc = Split(fileTime);
  const time_t utcSeconds = static_cast<time_t>(utc.unixSeconds);
  tm local{};
  ::localtime_r(&utcSeconds, &local);
  return Join(utc.unixSeconds + local.tm_gmtoff, utc.remainderTicks);
}

}  // namespace os
