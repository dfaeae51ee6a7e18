// Times of zip entries as FILETIME values (100-nanosecond intervals since
// 1601-01-01 UTC).
#pragma once
#include <cstdint>
#include <string>

// A DOS date (high 16 bits) and time (low 16 bits), read as a calendar time
// without any time-zone conversion. 0 for an impossible date or time.
uint64_t DosDateTimeToFileTime(uint32_t dosDateTime);

// Seconds since 1970-01-01 UTC.
uint64_t UnixTimeToFileTime(int64_t unixSeconds);

struct EntryTimes {
  uint64_t access = 0;
  uint64_t creation = 0;
  uint64_t modification = 0;
};

// Replaces the times that the first extended-timestamp block ("UT") of an
// extra field carries; other blocks are skipped.
void ApplyExtendedTimestamp(const std::string& extraField, EntryTimes& times);
