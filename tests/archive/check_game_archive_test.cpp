// The check of a game archive before it is unpacked: it opens, its entries
// are readable and their names safe, and the game's executable is there.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archive/archive_test_environment.h"
#include "archive/extract_archive.h"

namespace {

struct CheckCase {
  const char* label;
  std::vector<ZipFixtureEntry> entries;
  // Applied to the written archive's bytes (empty: left as written).
  std::function<void(std::string&)> damage;
  // The expected flags, total declared size, entry count and reason of the check.
  bool opens, readable, namesSafe, hasGameExe;
  uint64_t totalSize;
  int entryCount;
  std::wstring reason;
};

class CheckGameArchiveTest : public ArchiveTest, public ::testing::WithParamInterface<CheckCase> {};

// The archive is written, optionally damaged in place, then checked. Every field must match,
// IsSound must hold exactly when the reason is empty, and the check must neither log nor extract
// anything.
TEST_P(CheckGameArchiveTest, ReportsWhatTheArchiveHolds) {
  const CheckCase& c = GetParam();
  MakeArchive(c.entries);
  if (c.damage) {
    std::string bytes = ReadFileBytes(m_drives.Native(kArchive));
    c.damage(bytes);
    WriteFileBytes(m_drives.Native(kArchive), bytes);
  }
  const ArchiveCheck check = CheckGameArchive(kArchive, L"zn.exe");
  EXPECT_EQ(check.m_opens, c.opens);
  EXPECT_EQ(check.m_entriesReadable, c.readable);
  EXPECT_EQ(check.m_namesSafe, c.namesSafe);
  EXPECT_EQ(check.m_hasGameExe, c.hasGameExe);
  EXPECT_EQ(check.m_totalSize, c.totalSize);
  EXPECT_EQ(check.m_entryCount, c.entryCount);
  EXPECT_EQ(check.m_reason, c.reason);
  EXPECT_EQ(check.IsSound(), c.reason.empty());
  EXPECT_TRUE(LogLines().empty()) << "the check writes nothing";
  EXPECT_FALSE(std::filesystem::exists(m_drives.Native(L"C:\\Zarnoth\\zn.exe")));
}

// The entry's data is "small" (5 bytes), while its header is made to declare declaredSize.
ZipFixtureEntry Declaring(std::string name, uint32_t declaredSize) {
  ZipFixtureEntry entry{std::move(name), "small"};
  entry.declaredSize = declaredSize;
  return entry;
}

// Turns the local header of the entry named `name` into something else.
std::function<void(std::string&)> BreakLocalHeaderOf(std::string name) {
  return [name](std::string& bytes) {
    const size_t data = EntryDataOffset(bytes, name);
    // With no local extra field, the local header starts 30 fixed bytes plus the name before the
    // data; byte 3 is the signature's last byte.
    bytes[data - name.size() - 30 + 3] = 0x09;  // "PK\3\4" becomes "PK\3\t"
  };
}

// Sizes 4 + 0 + 5 give the Sound case's total of 9 over 3 entries.
const std::vector<ZipFixtureEntry> kGame = {
    {"zn.exe", "game"}, FolderEntry("zn_Data/"), {"zn_Data/level0", "level"}};

// The executable is matched ignoring case. Declared sizes add up past 32 bits (3000000000 + 4). In
// LocalHeaderBroken, counting stops at the bad entry with zero-based index 2, so only 4 bytes are
// summed, yet all 3 entries are counted. A file that is not a zip gives all flags false and zeros.
INSTANTIATE_TEST_SUITE_P(
    Archives, CheckGameArchiveTest,
    ::testing::Values(
        CheckCase{"Sound", kGame, {}, true, true, true, true, 9, 3, L""},
        CheckCase{"GameExeInOtherCase", {{"ZN.EXE", "game"}}, {}, true, true, true, true, 4, 1, L""},
        // The directory's sizes count, whatever the data holds: they are what
        // the unpacking must find room for (and must produce).
        CheckCase{"DeclaredSizesAreSummed",
                  {{"zn.exe", "game"}, Declaring("zn_Data/huge.bin", 3000000000u)}, {},
                  true, true, true, true, 3000000004u, 2, L""},
        CheckCase{"Empty", {}, {}, true, true, true, false, 0, 0, L"no entries"},
        CheckCase{"WithoutTheGame", {{"readme.txt", "hello"}}, {}, true, true, true, false, 5, 1,
                  L"no zn.exe at the top level"},
        CheckCase{"GameOnlyInAFolder", {{"zn_Data/zn.exe", "game"}}, {}, true, true, true, false,
                  4, 1, L"no zn.exe at the top level"},
        CheckCase{"GameNameIsAFolder", {FolderEntry("zn.exe/"), {"zn.exe/x", "x"}}, {}, true, true,
                  true, false, 1, 2, L"no zn.exe at the top level"},
        CheckCase{"ClimbingName", {{"zn.exe", "game"}, {"../evil.txt", "evil"}}, {}, true, true,
                  false, true, 8, 2, L"unsafe entry name: ../evil.txt"},
        CheckCase{"LauncherName",
                  {{"zn.exe", "game"}, {"launch.exe", "evil"}, {"zn.ini", "evil"}}, {}, true, true,
                  false, true, 12, 3, L"unsafe entry name: launch.exe"},
        CheckCase{"LocalHeaderBroken", kGame, BreakLocalHeaderOf("zn_Data/level0"), true, false,
                  true, true, 4, 3, L"entry 2 unreadable (1792): zn_Data/level0"},
        CheckCase{"NotAZip", {}, [](std::string& bytes) { bytes = "<html>Not found</html>"; },
                  false, false, false, false, 0, 0, L"not a zip archive (-103)"},
        CheckCase{"CentralDirectoryCut", kGame,
                  [](std::string& bytes) { bytes.resize(bytes.size() - 30); }, false, false,
                  false, false, 0, 0, L"not a zip archive (-103)"}),
    [](const auto& info) { return std::string(info.param.label); });

// A missing file gets its own reason, distinct from "not a zip archive".
TEST_F(ArchiveTest, CheckOfAMissingArchiveSaysItCannotBeOpened) {
  const ArchiveCheck check = CheckGameArchive(L"C:\\Zarnoth\\missing.zip", L"zn.exe");
  EXPECT_FALSE(check.m_opens);
  EXPECT_FALSE(check.IsSound());
  EXPECT_EQ(check.m_reason, L"cannot be opened (error 2)");
}

}  // namespace
