// Local time, ticks and the local/UTC file-time conversions, in a time zone
// with daylight saving time so that the offset of each instant matters.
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
};

struct Instant {
  const char* name;
  uint64_t utc;   // FILETIME
  uint64_t hoursAhead;
};

TEST_F(ClockTest, FileTimesConvertWithTheOffsetOfTheirInstant) {
  const Instant instants[] = {
      {"2024-01-15 12:00 UTC, winter", 133'497'936'000'000'000, 1},
      {"2024-07-15 12:00 UTC, summer", 133'655'184'000'000'000, 2},
      {"2024-03-31 00:30 UTC, before the switch", 133'563'186'000'000'000, 1},
      {"1601-01-02 00:00 UTC, near the epoch", 24 * kTicksPerHour, 1},
  };
  constexpr uint64_t kSubSecond = 1'234'567;  // below one second, must survive
  for (const Instant& instant : instants) {
    SCOPED_TRACE(instant.name);
    const uint64_t utc = instant.utc + kSubSecond;
    const uint64_t local = os::FileTimeToLocalFileTime(utc);
    EXPECT_EQ(local, utc + instant.hoursAhead * kTicksPerHour);
    EXPECT_EQ(os::LocalFileTimeToFileTime(local), utc);
  }
}

TEST_F(ClockTest, LocalTimeAgreesWithTheCalendar) {
  const std::time_t before = std::time(nullptr);
  const os::SystemTime now = os::GetLocalTime();
  const std::time_t after = std::time(nullptr);
  std::tm expected{};
  ::localtime_r(&before, &expected);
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

TEST(Ticks, AdvanceBySleepsInMilliseconds) {
  const uint32_t start = os::GetTickCount();
  os::Sleep(60);
  const uint32_t elapsed = os::GetTickCount() - start;  // unsigned: correct across the wrap
  EXPECT_GE(elapsed, 60u);
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
