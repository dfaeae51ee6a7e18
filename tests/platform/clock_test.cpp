// Local time, ticks and the local/UTC file-time conversions, in a time zone
// with daylight saving time so that the offset of each instant matters.
// A Windows program takes its zone from the system, not from TZ: under Wine
// that is the zone of the host process, which scripts/wine-test-run sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace {

// Central European time: UTC+1 in winter, UTC+2 in summer.
constexpr char kZoneWithDaylightSaving[] = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr uint64_t kTicksPerHour = 36'000'000'000;

class ClockTest : public testing::Test {
 protected:
#ifndef _WIN32
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) m_previousZone = zone;
    ::setenv("TZ", kZoneWithDaylightSaving, 1);
    ::tzset();
  }
  void TearDown() override {
    if (m_previousZone) {
      ::setenv("TZ", m_previousZone->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> m_previousZone;
#endif
};

// The calendar fields of a time, local or UTC.
std::tm Calendar(std::time_t time, bool local) {
  std::tm calendar{};
#ifdef _WIN32
  local ? ::localtime_s(&calendar, &time) : ::gmtime_s(&calendar, &time);
#else
  local ? ::localtime_r(&time, &calendar) : ::gmtime_r(&time, &calendar);
#endif
  return calendar;
}

// Seconds since 1970 as a FILETIME.
constexpr uint64_t kTicksPerSecond = 10'000'000;
constexpr uint64_t kSecondsFrom1601To1970 = 11'644'473'600;
uint64_t FileTimeOf(std::time_t seconds) {
  return (static_cast<uint64_t>(seconds) + kSecondsFrom1601To1970) * kTicksPerSecond;
}

// Windows converts file times with the offset in force now, whatever the
// instant: a summer instant converted in winter gets the winter offset.
TEST_F(ClockTest, FileTimesConvertWithTheOffsetInForceNow) {
  const std::time_t now = std::time(nullptr);
  const uint64_t nowUtc = FileTimeOf(now);
  const uint64_t offset = os::FileTimeToLocalFileTime(nowUtc) - nowUtc;
  EXPECT_TRUE(offset == kTicksPerHour || offset == 2 * kTicksPerHour) << "offset " << offset;
  // The same offset as the local clock's, read independently.
  const std::tm utcFields = Calendar(now, false);
  const os::SystemTime local = os::GetLocalTime();
  if (local.minute == utcFields.tm_min) {  // else the minute changed between the readings
    EXPECT_EQ((local.hour - utcFields.tm_hour + 24) % 24, static_cast<int>(offset / kTicksPerHour));
  }

  const uint64_t instants[] = {
      133'497'936'000'000'000,  // 2024-01-15 12:00 UTC, winter
      133'655'184'000'000'000,  // 2024-07-15 12:00 UTC, summer
      133'563'186'000'000'000,  // 2024-03-31 00:30 UTC, just before the switch
      24 * kTicksPerHour,       // 1601-01-02 00:00 UTC, near the epoch
  };
  constexpr uint64_t kSubSecond = 1'234'567;  // below one second, must survive
  for (const uint64_t instant : instants) {
    SCOPED_TRACE(instant);
    const uint64_t utc = instant + kSubSecond;
    const uint64_t converted = os::FileTimeToLocalFileTime(utc);
    EXPECT_EQ(converted, utc + offset);
    EXPECT_EQ(os::LocalFileTimeToFileTime(converted), utc);
  }
}

TEST_F(ClockTest, LocalTimeAgreesWithTheCalendar) {
  const std::time_t before = std::time(nullptr);
  const os::SystemTime now = os::GetLocalTime();
  const std::time_t after = std::time(nullptr);
  const std::tm expected = Calendar(before, true);
  // A change of minute between the two readings would make the comparison moot.
  if (before / 60 != after / 60) GTEST_SKIP() << "the minute changed while reading";
  EXPECT_EQ(now.year, expected.tm_year + 1900);
  EXPECT_EQ(now.month, expected.tm_mon + 1);
  EXPECT_EQ(now.day, expected.tm_mday);
  EXPECT_EQ(now.dayOfWeek, expected.tm_wday);
  EXPECT_EQ(now.hour, expected.tm_hour);
  EXPECT_EQ(now.minute, expected.tm_min);
  EXPECT_LT(now.milliseconds, 1000);
}

// Windows's tick count moves in steps of the system timer (10 to 16 ms), so
// a reading may lag by up to one step.
TEST(Ticks, AdvanceBySleepsInMilliseconds) {
  constexpr uint32_t kTimerStep = 16;
  const uint32_t start = os::GetTickCount();
  os::Sleep(60);
  const uint32_t elapsed = os::GetTickCount() - start;  // unsigned: correct across the wrap
  EXPECT_GE(elapsed, 60u - kTimerStep);
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
