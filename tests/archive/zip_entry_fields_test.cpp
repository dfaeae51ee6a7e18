// Pure mappings of zip entry fields: attributes, times and names.
#include <gtest/gtest.h>

#include "archive/entry_name.h"
#include "archive/zip_attributes.h"
#include "support/zip_fixture.h"
#include "archive/zip_times.h"
#include "platform/files.h"

namespace {

using namespace os;

// Checks pure mappings of zip entry fields: external attributes to Win32 attribute bits, DOS
// date/times and Unix seconds to file times, an extended timestamp extra field onto entry times,
// and entry names to a safe-or-refused verdict. Each parameterized suite pairs one input with its
// expected output, and each case makes a single call, so the cases share no state and need no
// order.
struct AttributeCase {
  const char* name;
  uint32_t external;
  uint32_t attributes;
};

class ZipAttributesTest : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(ZipAttributesTest, MapsDosBitsAndUnixModeToWin32Attributes) {
  EXPECT_EQ(ZipEntryAttributes(GetParam().external), GetParam().attributes);
}

// The high 16 bits hold a Unix mode: 0x81A4 is a regular file 0644, which has the owner write bit
// and so stays writable, while 0x8124 (0444) has no write bit and so becomes read-only. With no
// Unix mode, the low DOS bits pass through together with 0x80 and read-only. A set DOS read-only
// bit (0x01) still makes the entry read-only despite a writable mode.
INSTANTIATE_TEST_SUITE_P(
    ExternalAttributes, ZipAttributesTest,
    ::testing::Values(
        AttributeCase{"UnixWritableFile", 0x81A40000, kFileAttributeNormal},
        AttributeCase{"UnixReadOnlyFile", 0x81240000, kFileAttributeNormal | kFileAttributeReadonly},
        AttributeCase{"UnixFolder", 0x41ED0000, kFileAttributeNormal | kFileAttributeDirectory},
        // Made on Windows: no Unix mode, so read-only.
        AttributeCase{"WindowsArchiveBit", 0x20, 0x80 | 0x20 | kFileAttributeReadonly},
        AttributeCase{"WindowsFolder", 0x10, 0x90 | kFileAttributeReadonly},
        AttributeCase{"WindowsHiddenSystem", 0x06, 0x80 | 0x2 | 0x4 | kFileAttributeReadonly},
        AttributeCase{"DosReadOnlyBitWins", 0x81A40001, 0x80 | kFileAttributeReadonly}),
    [](const auto& info) { return std::string(info.param.name); });

// The DOS fields are year minus 1980 from bit 25, month from bit 21, day from bit 16, hour from
// bit 11, minute from bit 5, and seconds halved in the low 5 bits. For example, 44 is 2024 and 29
// is 58 seconds.
TEST(ZipTimesTest, DosDateTimeIsReadAsACalendarTime) {
  // 2021-06-15 10:20:30 is 1623752430 seconds after 1970.
  EXPECT_EQ(DosDateTimeToFileTime(ZipFixtureEntry::kDefaultDosDateTime),
            UnixTimeToFileTime(1623752430));
  // 1980-01-01 00:00:00, the first DOS date.
  EXPECT_EQ(DosDateTimeToFileTime((0 << 25) | (1 << 21) | (1 << 16)), UnixTimeToFileTime(315532800));
  // 2024-02-29 23:59:58, a leap day.
  EXPECT_EQ(DosDateTimeToFileTime((44u << 25) | (2 << 21) | (29 << 16) | (23 << 11) | (59 << 5) | 29),
            UnixTimeToFileTime(1709251198));
}

TEST(ZipTimesTest, ImpossibleDosDatesGiveNoTime) {
  EXPECT_EQ(DosDateTimeToFileTime(0), 0u);                                   // month 0
  EXPECT_EQ(DosDateTimeToFileTime((41u << 25) | (2 << 21) | (30 << 16)), 0u);  // 30 February
  // Hour 24 does not exist.
  EXPECT_EQ(DosDateTimeToFileTime((41u << 25) | (1 << 21) | (1 << 16) | (24 << 11)), 0u);
}

// File times count 100-nanosecond ticks from 1601, so Unix second 0 lands on the 1601-to-1970
// offset, and each further second adds 10000000.
TEST(ZipTimesTest, UnixTimeCountsFromTheFileTimeEpoch) {
  EXPECT_EQ(UnixTimeToFileTime(0), 116444736000000000u);
  EXPECT_EQ(UnixTimeToFileTime(1), 116444736010000000u);
}

struct TimestampCase {
  const char* name;
  std::string extra;
  uint64_t access, creation, modification;
};

class ExtendedTimestampTest : public ::testing::TestWithParam<TimestampCase> {};

// The starting values 1, 2 and 3 are markers, so any field the block leaves alone still shows its
// marker.
TEST_P(ExtendedTimestampTest, ReplacesOnlyTheTimesTheBlockCarries) {
  EntryTimes times{1, 2, 3};
  ApplyExtendedTimestamp(GetParam().extra, times);
  EXPECT_EQ(times.access, GetParam().access);
  EXPECT_EQ(times.creation, GetParam().creation);
  EXPECT_EQ(times.modification, GetParam().modification);
}

// These are Unix seconds 100, 200 and 300 given as file times.
const uint64_t kT100 = 116444736000000000u + 100 * 10000000u;
const uint64_t kT200 = 116444736000000000u + 200 * 10000000u;
const uint64_t kT300 = 116444736000000000u + 300 * 10000000u;

// Flag bit 1 is modification, 2 is access and 4 is creation, and the stored times follow that
// order. Flags 7 with {100, 200, 300} therefore give modification 100, access 200 and creation
// 300.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ExtendedTimestampTest,
    ::testing::Values(
        TimestampCase{"NoExtraField", "", 1, 2, 3},
        TimestampCase{"ModificationOnly", ExtendedTimestampBlock(1, {100}), 1, 2, kT100},
        TimestampCase{"AllThree", ExtendedTimestampBlock(7, {100, 200, 300}), kT200, kT300, kT100},
        TimestampCase{"AccessAndCreationWithoutModification",
                      ExtendedTimestampBlock(6, {200, 300}), kT200, kT300, 3},
        // Another block first (tag "xy", 3 bytes), then the timestamp.
        TimestampCase{"AfterAnotherBlock",
                      std::string("xy\x03\x00" "abc", 7) + ExtendedTimestampBlock(1, {100}), 1, 2,
                      kT100},
        TimestampCase{"FirstBlockWins",
                      ExtendedTimestampBlock(1, {100}) + ExtendedTimestampBlock(1, {300}), 1, 2,
                      kT100},
        // Flags promise a time that the block does not hold: nothing is read past it.
        TimestampCase{"TruncatedBlock", std::string("UT\x01\x00\x01", 5), 1, 2, 3},
        TimestampCase{"OtherBlockLongerThanTheField", std::string("xy\xff\x00" "ab", 6), 1, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const wchar_t* name;
  bool safe;
};

class EntryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, RefusesNamesThatLeaveTheDestinationOrReplaceTheLauncher) {
  EXPECT_EQ(IsSafeEntryName(GetParam().name), GetParam().safe) << GetParam().name;
}

// Refused names include: empty names; rooted or drive-letter names; parent steps; empty or "."
// segments; segments that end in a dot or a space; device names; "|"; "launch.exe" at the root in
// any case; "launchBin.exe"; "zn.ini" as a folder; and the "znStaging" and "znaside" folders. The
// same "launch.exe" under zn_Data passes.
INSTANTIATE_TEST_SUITE_P(
    Names, EntryNameTest,
    ::testing::Values(NameCase{L"zn.exe", true}, NameCase{L"zn_Data/level0", true},
                      NameCase{L"zn_Data\\sub\\", true}, NameCase{L"a..b/c..d", true},
                      NameCase{L".hidden", true}, NameCase{L"zn_Data/launch.exe", true},
                      NameCase{L"launcher.exe", true}, NameCase{L"zn.ini.bak", true},
                      NameCase{L"", false}, NameCase{L"/", false},
                      NameCase{L"../evil.txt", false}, NameCase{L"..\\evil.txt", false},
                      NameCase{L"zn_Data/../../evil.txt", false}, NameCase{L"a/..", false},
                      NameCase{L"/etc/evil", false}, NameCase{L"\\evil.txt", false},
                      NameCase{L"C:\\evil.txt", false}, NameCase{L"C:evil.txt", false},
                      NameCase{L"a/.. /b", false}, NameCase{L"a/.../b", false},
                      NameCase{L"a..b/c..", false}, NameCase{L"a//b", false},
                      NameCase{L"a/b//", false}, NameCase{L"a/./b", false},
                      NameCase{L"launch.exe", false}, NameCase{L"Launch.EXE", false},
                      NameCase{L"launchBin.exe", false}, NameCase{L"zn.ini/", false},
                      NameCase{L"znStaging/zn.exe", false}, NameCase{L"znaside\\zn_Data\\", false},
                      NameCase{L"aux", false}, NameCase{L"zn_Data/com1.dat", false},
                      NameCase{L"zn_Data/a|b", false}),
    [](const auto& info) {
      // The wide names cannot serve as test names, so each case is named by its verdict and its
      // index.
      return (info.param.safe ? "Safe" : "Refused") + std::to_string(info.index);
    });

// A trailing slash or backslash marks a folder, and WithBackslashes turns every slash into a
// backslash.
TEST(EntryNameTest, FolderNamesEndWithEitherSeparator) {
  EXPECT_TRUE(IsFolderEntryName(L"zn_Data/"));
  EXPECT_TRUE(IsFolderEntryName(L"zn_Data\\"));
  EXPECT_FALSE(IsFolderEntryName(L"zn_Data"));
  EXPECT_FALSE(IsFolderEntryName(L""));
  EXPECT_EQ(WithBackslashes(L"a/b\\c/"), L"a\\b\\c\\");
}

}  // namespace
