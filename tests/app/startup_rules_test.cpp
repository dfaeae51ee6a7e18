// Rules of the start-up that need no process: how versions compare, and the
// install statistics request's address.
#include <gtest/gtest.h>

#include "app/install_statistics.h"
#include "app/launcher_version_order.h"
#include "deploy_profile.h"

// Decimal texts compare by value, so "02054" equals 2054, "10000" is greater and "999" is less.
// "2054a" and "abc" are not numbers and compare by code unit: 'a' sorts above '2', and the longer
// text with the same prefix is greater. An empty text is less.
TEST(LauncherVersionOrder, DecimalNumbersCompareAsNumbersOtherTextByCodeUnit) {
  const struct {
    const wchar_t* installed;
    int expected;  // installed vs 2054
  } cases[] = {
      {L"2054", 0},  {L"2100", 1},  {L"2053", -1}, {L"10000", 1}, {L"999", -1},
      {L"02054", 0}, {L"", -1},     {L"2054a", 1}, {L"abc", 1},   {L"20540000000000000000000", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareLauncherVersions(c.installed, L"2054"), c.expected) << c.installed;
  }
}

TEST(InstallStatistics, TimeTextHasTheFixedTwentyFourCharacterForm) {
  os::SystemTime time;
  time.year = 2026;
  time.month = 12;
  time.day = 9;
  time.dayOfWeek = 3;
  time.hour = 1;
  time.minute = 2;
  time.second = 3;
  // The day is padded to two places ("Dec  9"). Weekday and month names come from dayOfWeek 3 and
  // month 12, and the text ends with a newline, as C's asctime does.
  EXPECT_EQ(FormatInstallTime(time), L"Wed Dec  9 01:02:03 2026\n");
  time.day = 19;
  time.dayOfWeek = 6;
  time.month = 1;
  EXPECT_EQ(FormatInstallTime(time), L"Sat Jan 19 01:02:03 2026\n");
}

TEST(InstallStatistics, AddressCarriesTheMacListAndTimeAsTheyAre) {
  // The MAC list and the time text go into the address unencoded, spaces and newline included.
  EXPECT_EQ(InstallStatisticsUrl(L"000C29000001001A2B3C4D5E", L"Wed Dec  9 01:02:03 2026\n"),
            std::wstring(deploy::STATISTICS_HOST) +
                L"/statics/tj.gif?gameid=930&clickFlag=microInstallSuccess&pid=103113147600930_3100260"
                L"&adwordid=3100260&mac=000C29000001001A2B3C4D5E&plat=a&time=Wed Dec  9 01:02:03 2026\n");
}
