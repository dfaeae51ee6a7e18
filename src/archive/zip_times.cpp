/*
 * Converts zip entry times into FILETIME ticks. A DOS date-time is first checked as a calendar
 * date and then turned into seconds since 1970 by counting days. Seconds from an
 * extended-timestamp block are read as they are. Both kinds pass through UnixTimeToFileTime, so
 * they end on the same scale.
 */
#include "archive/zip_times.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochInFileTimeSeconds = 11644473600;
constexpr uint16_t kExtendedTimestampTag = 0x5455;  // "UT"
constexpr uint8_t kHasModification = 0x1;
constexpr uint8_t kHasAccess = 0x2;
constexpr uint8_t kHasCreation = 0x4;

// Days from 1970-01-01 to the given proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so a leap day is the last day of its year; for example, February
  // 2000 counts as month 11 of year 1999.
  year -= month <= 2;
  // This rounds the era toward minus infinity for negative years, so that yearOfEra stays within
  // 0..399.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

unsigned DaysInMonth(unsigned year, unsigned month) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

uint32_t ReadLittleEndian32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

uint16_t ReadLittleEndian16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               static_cast<uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

uint64_t DosDateTimeToFileTime(uint32_t dosDateTime) {
  const uint32_t date = dosDateTime >> 16;
  const uint32_t time = dosDateTime & 0xFFFF;
  // The seven year bits give the years 1980 to 2107.
  const unsigned year = 1980 + (date >> 9);
  const unsigned month = (date >> 5) & 0xF;
  const unsigned day = date & 0x1F;
  const unsigned hour = time >> 11;
  const unsigned minute = (time >> 5) & 0x3F;
  // Seconds are stored in two-second units, so the field value 31 gives 62 and fails the check
  // below.
  const unsigned second = (time & 0x1F) * 2;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return 0;
  }
  const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
                          second;
  return UnixTimeToFileTime(seconds);
}

uint64_t UnixTimeToFileTime(int64_t unixSeconds) {
  // For example, Unix time 0 gives 11644473600 × 10^7 ticks.
  return static_cast<uint64_t>(unixSeconds + kUnixEpochInFileTimeSeconds) * kTicksPerSecond;
}

void ApplyExtendedTimestamp(const std::string& extra, EntryTimes& times) {
  size_t at = 0;
  // Each block starts with a 2-byte tag and a 2-byte size; the loop stops once no more than a bare
  // header remains.
  while (extra.size() - at > 4) {
    const uint16_t tag = ReadLittleEndian16(extra, at);
    const size_t size = ReadLittleEndian16(extra, at + 2);
    at += 4;
    if (tag != kExtendedTimestampTag) {
      at += size;
      // A skipped block that runs past the end ends the search.
      if (at > extra.size()) return;
      continue;
    }
    // The block's declared size is cut to the bytes that are actually there.
    const size_t end = at + size <= extra.size() ? at + size : extra.size();
    if (at >= end) return;
    const uint8_t flags = static_cast<uint8_t>(extra[at++]);
    // Each time present is a signed 32-bit count of seconds.
    auto next = [&](uint64_t& target) {
      // A time cut off by a short block keeps its earlier value.
      if (at + 4 > end) return;
      // The signed cast keeps times before 1970; for example, 0xFFFFFFFF is one second before
      // 1970.
      target = UnixTimeToFileTime(static_cast<int32_t>(ReadLittleEndian32(extra, at)));
      at += 4;
    };
    if (flags & kHasModification) next(times.modification);
    if (flags & kHasAccess) next(times.access);
    if (flags & kHasCreation) next(times.creation);
    return;
  }
}
