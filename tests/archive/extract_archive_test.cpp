// Unpacking whole archives into the install folder.
#include "archive/extract_archive.h"

#include <gtest/gtest.h>

#include "archive/archive_test_environment.h"
#include "archive/zip_times.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

class ExtractArchiveTest : public ArchiveTest {
 protected:
  fs::path Native(const std::wstring& path) const { return m_drives.Native(path); }
  bool IsFolder(const std::wstring& path) const { return fs::is_directory(Native(path)); }
  std::string Read(const std::wstring& path) const { return ReadFileBytes(Native(path)); }
};

TEST_F(ExtractArchiveTest, UnpacksFilesAndFoldersAndLogsEachEntry) {
  ZipFixtureEntry windowsFile{"zn.exe", "game", 0x20};  // would come out read-only
  windowsFile.localExtra = ExtendedTimestampBlock(1, {1300000000});
  MakeArchive({windowsFile, FolderEntry("zn_Data/"), {"zn_Data/level0", "level"}});
  std::vector<std::wstring> paths;
  EXPECT_EQ(ExtractArchive(kArchive, kInstall, &paths), 0);

  EXPECT_EQ(Read(L"C:\\Zarnoth\\zn.exe"), "game");
  EXPECT_EQ(Read(L"C:\\Zarnoth\\zn_Data\\level0"), "level");
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\Zarnoth\\zn.exe") & os::kFileAttributeReadonly, 0u)
      << "extracted files end up writable";
  os::FileTimes times;
  ASSERT_TRUE(os::GetFileTime(L"C:\\Zarnoth\\zn.exe", times));
  EXPECT_EQ(times.lastWrite, UnixTimeToFileTime(1300000000));
  ASSERT_TRUE(os::GetFileTime(L"C:\\Zarnoth\\zn_Data\\level0", times));
  EXPECT_EQ(times.lastWrite,
            os::LocalFileTimeToFileTime(DosDateTimeToFileTime(ZipFixtureEntry::kDefaultDosDateTime)));

  EXPECT_EQ(paths, (std::vector<std::wstring>{L"C:\\Zarnoth\\zn.exe", L"C:\\Zarnoth\\zn_Data/",
                                              L"C:\\Zarnoth\\zn_Data/level0"}));
  EXPECT_TRUE(LogHas(L"文件：C:\\Zarnoth\\zn.exe"));
  EXPECT_TRUE(LogHas(L"目录：C:\\Zarnoth\\zn_Data/"));
  EXPECT_TRUE(LogHas(L"文件：C:\\Zarnoth\\zn_Data/level0"));
}

// Folder entries may come after their content, or not at all.
struct LayoutCase {
  const char* name;
  std::vector<ZipFixtureEntry> entries;
};

class FolderLayoutTest : public ExtractArchiveTest,
                         public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FolderLayoutTest, CreatesEveryFolderUnderTheDestination) {
  MakeArchive(GetParam().entries);
  EXPECT_EQ(ExtractArchive(kArchive, L"C:\\Zarnoth\\game\\"), 0);
  EXPECT_TRUE(IsFolder(L"C:\\Zarnoth\\game\\a\\b\\c"));
  EXPECT_EQ(Read(L"C:\\Zarnoth\\game\\a\\b\\c\\deep.txt"), "deep");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FolderLayoutTest,
    ::testing::Values(
        LayoutCase{"ParentsFirst",
                   {FolderEntry("a/"), FolderEntry("a/b/"), FolderEntry("a/b/c/"),
                    {"a/b/c/deep.txt", "deep"}}},
        LayoutCase{"ChildrenFirst",
                   {{"a/b/c/deep.txt", "deep"}, FolderEntry("a/b/c/"), FolderEntry("a/b/"),
                    FolderEntry("a/")}},
        LayoutCase{"NoFolderEntries", {{"a/b/c/deep.txt", "deep"}}},
        LayoutCase{"BackslashNames", {FolderEntry("a\\b\\c\\"), {"a\\b\\c\\deep.txt", "deep"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtractArchiveTest, BackslashFolderEntryStaysInsideTheDestination) {
  ZipFixtureEntry folder = FolderEntry("saves\\");
  MakeArchive({folder});
  const fs::path outside = fs::current_path() / "saves";
  ASSERT_FALSE(fs::exists(outside));
  EXPECT_EQ(ExtractArchive(kArchive, kInstall), 0);
  EXPECT_TRUE(IsFolder(L"C:\\Zarnoth\\saves"));
  EXPECT_FALSE(fs::exists(outside)) << "never under the process's current folder";
  EXPECT_TRUE(LogHas(L"目录：C:\\Zarnoth\\saves\\"));
}

struct ClimbingCase {
  const char* label;
  std::string name;
};

class ClimbingNameTest : public ExtractArchiveTest,
                         public ::testing::WithParamInterface<ClimbingCase> {};

TEST_P(ClimbingNameTest, IsRefusedWithNothingWritten) {
  MakeArchive({{GetParam().name, "evil"}, {"fine.txt", "fine"}});
  const std::wstring destination = L"C:\\Zarnoth\\game\\";
  EXPECT_EQ(ExtractArchive(kArchive, destination), 1);
  EXPECT_EQ(Read(L"C:\\Zarnoth\\game\\fine.txt"), "fine");
  const std::wstring name(GetParam().name.begin(), GetParam().name.end());
  EXPECT_TRUE(LogHas(L"解压缩失败:65536 " + destination + name));
  // Nothing was written anywhere in the drive root but the two expected files.
  for (const auto& item : fs::recursive_directory_iterator(m_drives.root())) {
    if (!item.is_regular_file()) continue;
    const std::string file = item.path().filename().string();
    EXPECT_TRUE(file == "fine.txt" || file == "zn.zip" || file == "launchlog.txt")
        << item.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ClimbingNameTest,
    ::testing::Values(ClimbingCase{"DotDotSlash", "../evil.txt"},
                      ClimbingCase{"DotDotBackslash", "..\\evil.txt"},
                      ClimbingCase{"DeepClimb", "zn_Data/../../evil.txt"},
                      ClimbingCase{"AbsoluteSlash", "/tmp/evil.txt"},
                      ClimbingCase{"AbsoluteBackslash", "\\evil.txt"},
                      ClimbingCase{"DriveLetter", "C:\\evil.txt"},
                      ClimbingCase{"DriveRelative", "C:evil.txt"},
                      ClimbingCase{"DotDotWithTrailingSpace", "zn_Data/.. /.. /evil.txt"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ExtractArchiveTest, OverlongPathIsRefused) {
  const std::string longName(300, 'n');
  MakeArchive({{longName, "x"}});
  EXPECT_EQ(ExtractArchive(kArchive, kInstall), 1);
  EXPECT_TRUE(LogHas(L"解压缩失败:65536 " + std::wstring(kInstall) +
                     std::wstring(longName.begin(), longName.end())));
}

TEST_F(ExtractArchiveTest, DamagedEntryIsLoggedAndTheOthersStillArrive) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  MakeArchive({{"broken.txt", text, 0x20}, {"after.txt", "after"}});
  std::string bytes = ReadFileBytes(Native(kArchive));
  const size_t data = EntryDataOffset(bytes, "broken.txt");
  for (size_t i = 1000; i < 1200; ++i) bytes[data + i] = static_cast<char>(i * 31);
  WriteFileBytes(Native(kArchive), bytes);

  EXPECT_EQ(ExtractArchive(kArchive, kInstall), 1);
  EXPECT_TRUE(LogHas(L"解压缩失败:1024 C:\\Zarnoth\\broken.txt"));
  EXPECT_EQ(Read(L"C:\\Zarnoth\\after.txt"), "after");
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\Zarnoth\\broken.txt") & os::kFileAttributeReadonly, 0u);
}

TEST_F(ExtractArchiveTest, ExistingFileIsReplacedButAReadOnlyOneFailsWith512) {
  WriteFileBytes(Native(L"C:\\Zarnoth\\zn.ini"), "old version");
  WriteFileBytes(Native(L"C:\\Zarnoth\\locked.dat"), "locked");
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\Zarnoth\\locked.dat", os::kFileAttributeReadonly));
  MakeArchive({{"zn.ini", "new version"}, {"locked.dat", "new"}});
  EXPECT_EQ(ExtractArchive(kArchive, kInstall), 1);
  EXPECT_EQ(Read(L"C:\\Zarnoth\\zn.ini"), "new version");
  EXPECT_EQ(Read(L"C:\\Zarnoth\\locked.dat"), "locked");
  EXPECT_TRUE(LogHas(L"解压缩失败:512 C:\\Zarnoth\\locked.dat"));
}

TEST_F(ExtractArchiveTest, ArchiveThatIsMissingOrNotAZipChangesNothing) {
  EXPECT_EQ(ExtractArchive(kArchive, L"C:\\Zarnoth\\game\\"), -1);
  WriteFileBytes(Native(kArchive), "this is not a zip archive at all");
  std::vector<std::wstring> paths{L"stale"};
  EXPECT_EQ(ExtractArchive(kArchive, L"C:\\Zarnoth\\game\\", &paths), -1);
  EXPECT_TRUE(paths.empty());
  EXPECT_FALSE(fs::exists(Native(L"C:\\Zarnoth\\game")));
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ExtractArchiveTest, EmptyArchiveCreatesOnlyTheDestination) {
  MakeArchive({});
  EXPECT_EQ(ExtractArchive(kArchive, L"C:\\Zarnoth\\game\\"), 0);
  EXPECT_TRUE(IsFolder(L"C:\\Zarnoth\\game"));
  EXPECT_TRUE(fs::is_empty(Native(L"C:\\Zarnoth\\game")));
}

TEST_F(ExtractArchiveTest, ArchiveMadeByTheZipToolUnpacks) {
  const fs::path source = m_drives.root() / "source";
  WriteFileBytes(source / "zn_Data" / "sub" / "a.bin", std::string(50000, 'a'));
  WriteFileBytes(source / "zn.exe", "exe");
  const std::string command = "cd '" + source.string() + "' && zip -q -r '" +
                              Native(kArchive).string() + "' zn.exe zn_Data";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "zip is not installed";
  EXPECT_EQ(ExtractArchive(kArchive, kInstall), 0);
  EXPECT_EQ(Read(L"C:\\Zarnoth\\zn_Data\\sub\\a.bin"), std::string(50000, 'a'));
  EXPECT_EQ(Read(L"C:\\Zarnoth\\zn.exe"), "exe");
}

}  // namespace
