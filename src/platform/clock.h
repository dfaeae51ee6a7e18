// Local time, millisecond ticks and sleeping.
#pragma once
#include <cstdint>

namespace os {

struct SystemTime {  // SYSTEMTIME
  uint16_t year = 0;
  uint16_t month = 0;      // 1..12
  uint16_t dayOfWeek = 0;  // 0 = Sunday
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

SystemTime GetLocalTime();
// GetTickCount / timeGetTime: milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t GetTickCount();
void Sleep(uint32_t milliseconds);

// Local time to FILETIME (UTC) and back, as LocalFileTimeToFileTime /
// FileTimeToLocalFileTime with the machine's time zone.
uint64_t LocalFileTimeToFileTime(uint64_t localFileTime);
uint64_t FileTimeToLocalFileTime(uint64_t fileTime);

}  // namespace os
