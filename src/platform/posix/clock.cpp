// Local time, ticks and sleeping on posix. FILETIME values count 100 ns since
// 1601-01-01 UTC. As on Windows, the local/UTC conversions of file times apply
// the offset in force now (daylight saving time included when it is in force
// now), whatever the instant converted; the zone is the machine's (TZ and
// tzdata).
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace os {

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

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

// Seconds the local clock is ahead of UTC right now.
int64_t CurrentOffsetSeconds() {
  const time_t now = ::time(nullptr);
  tm local{};
  ::localtime_r(&now, &local);
  return static_cast<int64_t>(local.tm_gmtoff);
}

uint64_t Shifted(uint64_t fileTime, int64_t seconds) {
  const int64_t ticks = static_cast<int64_t>(fileTime) + seconds * kTicksPerSecond;
  return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

}  // namespace

uint64_t LocalFileTimeToFileTime(uint64_t localFileTime) {
  return Shifted(localFileTime, -CurrentOffsetSeconds());
}

uint64_t FileTimeToLocalFileTime(uint64_t fileTime) { return Shifted(fileTime, CurrentOffsetSeconds()); }

}  // namespace os
