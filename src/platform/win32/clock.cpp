/*
 * Win32 clock functions: the local wall time is copied field by field into the portable
 * SystemTime, ticks and sleeping pass straight to the system, and the two file-time conversions go
 * between UTC and local time.
 */
#include "platform/clock.h"

#include "platform/win32/win32_headers.h"
#include "platform/win32/win32_values.h"

namespace os {

SystemTime GetLocalTime() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  SystemTime time;
  time.year = now.wYear;
  time.month = now.wMonth;
  time.dayOfWeek = now.wDayOfWeek;
  time.day = now.wDay;
  time.hour = now.wHour;
  time.minute = now.wMinute;
  time.second = now.wSecond;
  time.milliseconds = now.wMilliseconds;
  return time;
}

uint32_t GetTickCount() { return ::GetTickCount(); }

void Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

uint64_t LocalFileTimeToFileTime(uint64_t localFileTime) {
  const FILETIME local = win32::ToFileTime(localFileTime);
  FILETIME utc{};
  // A failed conversion hands back the input unchanged instead of reporting an error.
  if (!::LocalFileTimeToFileTime(&local, &utc)) return localFileTime;
  return win32::FromFileTime(utc);
}

uint64_t FileTimeToLocalFileTime(uint64_t fileTime) {
  const FILETIME utc = win32::ToFileTime(fileTime);
  FILETIME local{};
  if (!::FileTimeToLocalFileTime(&utc, &local)) return fileTime;
  return win32::FromFileTime(local);
}

}  // namespace os
