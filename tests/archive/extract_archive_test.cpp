// Unpacking whole archives into the install folder.
#include "archive/extract_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "archive/archive_test_environment.h"
#include "archive/zip_times.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/last_error.h"

namespace {

namespace fs = std::filesystem;

// Helpers that map simulated drive paths to the host file system.
class ExtractArchiveTest : public ArchiveTest {
 protected:
  fs::path Native(const std::wstring& path) const { return m_drives.Native(path); }
  bool IsFolder(const std::wstring& path) const { return fs::is_directory(Native(path)); }
  std::string Read(const std::wstring& path) const { return ReadFileBytes(Native(path)); }
};

TEST_F(ExtractArchiveTest, UnpacksFilesAndFoldersAndLogsEachEntry) {
  ZipFixtureEntry windowsFile{"zn.exe", "game", 0x20};  // would come out read-only
  // The extended timestamp sets this entry's modification time to 1300000000. level0 has none and
  // gets the DOS date-time, read as local time.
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

  // Reported paths join the destination with the names as stored, so forward slashes and a
  // folder's trailing slash remain, in archive order.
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

// "game\\" does not exist beforehand; every layout must yield the same nested tree beneath it.
TEST_P(FolderLayoutTest, CreatesEveryFolderUnderTheDestination) {
  MakeArchive(GetParam().entries);
  EXPECT_EQ(ExtractArchive(kArchive, L"C:\\Zarnoth\\game\\"), 0);
  EXPECT_TRUE(IsFolder(L"C:\\Zarnoth\\game\\a\\b\\c"));
  EXPECT_EQ(Read(L"C:\\Zarnoth\\game\\a\\b\\c\\deep.txt"), "deep");
}

// Backslashes in names act as separators, like slashes.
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
  // Computed and asserted absent before the run, so its absence afterwards shows the run did not
  // create it.
  const fs::path outside = fs::current_path() / "saves";
  ASSERT_FALSE(fs::exists(outside));
  EXPECT_EQ(ExtractArchive(kArchive, kInstall), 0);
  EXPECT_TRUE(IsFolder(L"C:\\Zarnoth\\saves"));
  EXPECT_FALSE(fs::exists(outside)) << "never under the process's current folder";
  // The logged folder path keeps the backslash name as stored.
  EXPECT_TRUE(LogHas(L"目录：C:\\Zarnoth\\saves\\"));
}

struct UnsafeNameCase {
  const char* label;
  std::string name;
};

class UnsafeNameTest : public ExtractArchiveTest,
                       public ::testing::WithParamInterface<UnsafeNameCase> {};

TEST_P(UnsafeNameTest, IsRefusedWithNothingWritten) {
  MakeArchive({{GetParam().name, "evil"}, {"fine.txt", "fine"}});
  const std::wstring destination = L"C:\\Zarnoth\\game\\";
  // A refused entry makes the result 1, but the other entries are still extracted.
  EXPECT_EQ(ExtractArchive(kArchive, destination), 1);
  EXPECT_EQ(Read(L"C:\\Zarnoth\\game\\fine.txt"), "fine");
  const std::wstring name(GetParam().name.begin(), GetParam().name.end());
  // The failure line carries code 65536 and the destination joined to the raw name.
  EXPECT_TRUE(LogHas(L"解压缩失败:65536 " + destination + name));
  // Nothing was written anywhere on the drives but the expected files.
  const std::vector<std::wstring> expected{L"C:\\Zarnoth\\game\\fine.txt", L"C:\\Zarnoth\\launchlog.txt",
                                           L"C:\\Zarnoth\\zn.zip"};
  // Only these three files exist on the simulated drives: the refused entry produced no file
  // anywhere.
  EXPECT_EQ(m_drives.Files(), expected);
}

// The trailing-space case is refused because Windows strips trailing spaces, which would turn "..
// " into "..".
INSTANTIATE_TEST_SUITE_P(
    Climbing, UnsafeNameTest,
    ::testing::Values(UnsafeNameCase{"DotDotSlash", "../evil.txt"},
                      UnsafeNameCase{"DotDotBackslash", "..\\evil.txt"},
                      UnsafeNameCase{"DeepClimb", "zn_Data/../../evil.txt"},
                      UnsafeNameCase{"AbsoluteSlash", "/tmp/evil.txt"},
                      UnsafeNameCase{"AbsoluteBackslash", "\\evil.txt"},
                      UnsafeNameCase{"DriveLetter", "C:\\evil.txt"},
                      UnsafeNameCase{"DriveRelative", "C:evil.txt"},
                      UnsafeNameCase{"DotDotWithTrailingSpace", "zn_Data/.. /.. /evil.txt"}),
    [](const auto& info) { return std::string(info.param.label); });

// The destination's top level is the install folder's (directly, or after
// the staging folder is swapped in): no entry may stand for a launcher file.
INSTANTIATE_TEST_SUITE_P(
    LauncherFiles, UnsafeNameTest,
    ::testing::Values(UnsafeNameCase{"Launcher", "launch.exe"},
                      UnsafeNameCase{"LauncherInOtherCase", "LAUNCH.Exe"},
                      UnsafeNameCase{"WindowCopy", "launchBin2.exe"},
                      UnsafeNameCase{"NewLauncher", "znTemp.exe"},
                      UnsafeNameCase{"GameVersionFile", "zn.ini"},
                      UnsafeNameCase{"GameVersionDownload", "znTemo.ini"},
                      UnsafeNameCase{"LauncherVersionFile", "launch.ini"},
                      UnsafeNameCase{"Log", "launchlog.txt"},
                      UnsafeNameCase{"Settings", "LaunchData.txt"},
                      UnsafeNameCase{"StagingFolder", "znStaging/zn.exe"},
                      UnsafeNameCase{"AsideFolderInOtherCase", "ZNASIDE\\zn.exe"},
                      UnsafeNameCase{"AsideFolderEntry", "znAside/"}),
    [](const auto& info) { return std::string(info.param.label); });

// Names Windows would change or refuse, so the file would land elsewhere.
INSTANTIATE_TEST_SUITE_P(
    NotPlain, UnsafeNameTest,
    ::testing::Values(UnsafeNameCase{"TrailingDot", "zn.exe."},
                      UnsafeNameCase{"TrailingBlank", "zn_Data/level0 "},
                      UnsafeNameCase{"DeviceName", "zn_Data/CON"},
                      UnsafeNameCase{"DeviceWithExtension", "nul.txt"},
                      UnsafeNameCase{"EmptyComponent", "zn_Data//level0"},
                      UnsafeNameCase{"Wildcard", "zn_Data/what?.txt"},
                      UnsafeNameCase{"ControlCharacter", "zn_Data/a\tb"},
                      UnsafeNameCase{"DotFolder", "zn_Data/./level0"}),
    [](const auto& info) { return std::string(info.param.label); });

// The launcher-name rule applies only at the destination's top level; the same names deeper down
// are extracted.
TEST_F(ExtractArchiveTest, LauncherFileNamesBelowTheTopLevelAreGameData) {
  MakeArchive({{"zn_Data/launch.exe", "data"}, {"zn_Data/sub/zn.ini", "ini"}});
  EXPECT_EQ(ExtractArchive(kArchive, kInstall), 0);
  EXPECT_EQ(Read(L"C:\\Zarnoth\\zn_Data\\launch.exe"), "data");
  EXPECT_EQ(Read(L"C:\\Zarnoth\\zn_Data\\sub\\zn.ini"), "ini");
}

TEST_F(ExtractArchiveTest, OverlongPathIsRefused) {
  const std::string longName(300, 'n');
  MakeArchive({{longName, "x"}});
  // The full path here is 311 characters (11 for the folder plus 300), and it is refused with
  // 65536 like an unsafe name.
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
  // Overwrites 200 bytes of the entry's stored data, from offset 1000, with values of i * 31
  // truncated to a byte.
  for (size_t i = 1000; i < 1200; ++i) bytes[data + i] = static_cast<char>(i * 31);
  WriteFileBytes(Native(kArchive), bytes);

  const ExtractResult result = UnpackArchive(kArchive, kInstall);
  EXPECT_EQ(result.m_failedEntries, 1);
  EXPECT_EQ(result.m_firstFailedPath, L"C:\\Zarnoth\\broken.txt");
  // Damaged data gives code 1024 with no system error, and the partly written file is removed.
  EXPECT_EQ(result.m_firstFailureCode, 1024);
  EXPECT_EQ(result.m_firstSystemError, 0u) << "the data is at fault, not the system";
  EXPECT_FALSE(result.m_diskFull);
  EXPECT_TRUE(LogHas(L"解压缩失败:1024 C:\\Zarnoth\\broken.txt"));
  // One bad entry does not stop the ones after it.
  EXPECT_EQ(Read(L"C:\\Zarnoth\\after.txt"), "after");
  EXPECT_FALSE(fs::exists(Native(L"C:\\Zarnoth\\broken.txt"))) << "no partial file stays";
}

// Entries whose data does not come out exactly as the directory declares.
struct InexactCase {
  const char* label;
  ZipFixtureEntry entry;
};

ZipFixtureEntry Inexact(bool deflate, std::optional<uint32_t> declaredSize,
                        std::optional<uint32_t> declaredCrc, std::optional<size_t> storedBytes) {
  ZipFixtureEntry entry{"zn.exe", ""};
  // 4000 numbered lines make 62,890 bytes: 10 of 13 characters, 90 of 14, 900 of 15 and 3000 of
  // 16.
  for (int i = 0; i < 4000; ++i) entry.data += "entry line " + std::to_string(i) + "\n";
  entry.deflate = deflate;
  entry.declaredSize = declaredSize;
  entry.declaredCrc = declaredCrc;
  entry.storedBytes = storedBytes;
  return entry;
}

class InexactEntryTest : public ExtractArchiveTest,
                         public ::testing::WithParamInterface<InexactCase> {};

TEST_P(InexactEntryTest, FailsAndLeavesNoFile) {
  // A previous file sits at the entry's path. After the failure neither it nor a partial new one
  // remains.
  WriteFileBytes(Native(L"C:\\Zarnoth\\zn.exe"), "the old game");
  MakeArchive({GetParam().entry, {"after.txt", "after"}});
  EXPECT_EQ(ExtractArchive(kArchive, kInstall), 1);
  EXPECT_TRUE(LogHas(L"解压缩失败:1024 C:\\Zarnoth\\zn.exe"));
  EXPECT_FALSE(fs::exists(Native(L"C:\\Zarnoth\\zn.exe")));
  EXPECT_EQ(Read(L"C:\\Zarnoth\\after.txt"), "after");
}

// The cases cut the stored stream to 300 or 1000 bytes, declare a size below the data, or declare
// a CRC of the test's own choosing; each must end in code 1024.
INSTANTIATE_TEST_SUITE_P(
    Entries, InexactEntryTest,
    ::testing::Values(
        // The deflate stream ends properly, but before the declared size.
        InexactCase{"DeflateEndsBeforeTheDeclaredSize", Inexact(true, 60000, {}, {})},
        InexactCase{"DeflateStreamCutShort", Inexact(true, {}, {}, 300)},
        InexactCase{"StoredDataCutShort", Inexact(false, {}, {}, 1000)},
        InexactCase{"DeclaredSizeShorterThanTheData", Inexact(true, 100, {}, {})},
        InexactCase{"WrongCrc", Inexact(true, {}, 0x12345678, {})}),
    [](const auto& info) { return std::string(info.param.label); });

// A full disk: the drive's files are /dev/full, so every write of the entry
// fails with ENOSPC, whether in the copy loop or when the file is closed.
TEST_F(ExtractArchiveTest, FullDiskIsReportedAsSuchAndLeavesNoFile) {
  const fs::path full = "/dev/full";
  if (!fs::exists(full)) GTEST_SKIP() << "no /dev/full";
  const fs::perms before = fs::status(full).permissions();
  fs::create_directories(Native(L"C:\\Zarnoth\\game\\zn_Data"));
  // Both entries are written through links to the device, so every write fails for lack of space.
  fs::create_symlink(full, Native(L"C:\\Zarnoth\\game\\zn.exe"));
  fs::create_symlink(full, Native(L"C:\\Zarnoth\\game\\zn_Data\\big.bin"));
  MakeArchive({{"zn.exe", "game"}, {"zn_Data/big.bin", std::string(100000, 'b')}, {"fine.txt", "fine"}});

  const ExtractResult result = UnpackArchive(kArchive, L"C:\\Zarnoth\\game\\");
  EXPECT_TRUE(result.m_opened);
  // fine.txt is unaffected, so 2 of the 3 entries fail. The first failure and its system error are
  // kept, along with the disk-full flag.
  EXPECT_EQ(result.m_failedEntries, 2);
  EXPECT_TRUE(result.m_diskFull);
  EXPECT_EQ(result.m_firstFailedPath, L"C:\\Zarnoth\\game\\zn.exe");
  EXPECT_EQ(result.m_firstFailureCode, 1024);
  EXPECT_EQ(result.m_firstSystemError, os::kErrorDiskFull);
  EXPECT_TRUE(LogHas(L"解压缩失败:1024 C:\\Zarnoth\\game\\zn_Data/big.bin"));
  // symlink_status inspects the links themselves, so this checks that the links were removed, not
  // the device.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Native(L"C:\\Zarnoth\\game\\zn.exe"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Native(L"C:\\Zarnoth\\game\\zn_Data\\big.bin"))));
  EXPECT_EQ(Read(L"C:\\Zarnoth\\game\\fine.txt"), "fine");
  EXPECT_EQ(fs::status(full).permissions(), before) << "the device's mode is never touched";
  // Sets the device's mode back to what it was, whatever the check above found.
  fs::permissions(full, before);
}

TEST_F(ExtractArchiveTest, ExistingFileIsReplacedButAReadOnlyOneFailsWith512) {
  WriteFileBytes(Native(L"C:\\Zarnoth\\settings.dat"), "old settings");
  WriteFileBytes(Native(L"C:\\Zarnoth\\locked.dat"), "locked");
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\Zarnoth\\locked.dat", os::kFileAttributeReadonly));
  MakeArchive({{"settings.dat", "new settings"}, {"locked.dat", "new"}});
  const ExtractResult result = UnpackArchive(kArchive, kInstall);
  EXPECT_EQ(result.m_failedEntries, 1);
  EXPECT_EQ(result.m_firstFailedPath, L"C:\\Zarnoth\\locked.dat");
  EXPECT_EQ(result.m_firstFailureCode, 512);
  // A read-only existing file is left unchanged and fails with 512 and access denied, while a
  // writable one is replaced.
  EXPECT_EQ(result.m_firstSystemError, os::kErrorAccessDenied);
  EXPECT_FALSE(result.m_diskFull);
  EXPECT_EQ(Read(L"C:\\Zarnoth\\settings.dat"), "new settings");
  EXPECT_EQ(Read(L"C:\\Zarnoth\\locked.dat"), "locked");
  EXPECT_TRUE(LogHas(L"解压缩失败:512 C:\\Zarnoth\\locked.dat"));
}

TEST_F(ExtractArchiveTest, ArchiveThatIsMissingOrNotAZipChangesNothing) {
  // A missing archive gives -1.
  EXPECT_EQ(ExtractArchive(kArchive, L"C:\\Zarnoth\\game\\"), -1);
  WriteFileBytes(Native(kArchive), "this is not a zip archive at all");
  std::vector<std::wstring> paths{L"stale"};
  EXPECT_EQ(ExtractArchive(kArchive, L"C:\\Zarnoth\\game\\", &paths), -1);
  // A file that is not a zip also gives -1; the path list is cleared of its stale entry, the
  // destination is not created and nothing is logged.
  EXPECT_TRUE(paths.empty());
  EXPECT_FALSE(fs::exists(Native(L"C:\\Zarnoth\\game")));
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ExtractArchiveTest, EmptyArchiveCreatesOnlyTheDestination) {
  MakeArchive({});
  // An empty archive gives 0 and creates only the empty destination folder.
  EXPECT_EQ(ExtractArchive(kArchive, L"C:\\Zarnoth\\game\\"), 0);
  EXPECT_TRUE(IsFolder(L"C:\\Zarnoth\\game"));
  EXPECT_TRUE(fs::is_empty(Native(L"C:\\Zarnoth\\game")));
}

// Helper threads inflate entries ahead while files are made one by one in
// central-directory order: with many entries of every kind interleaved (small
// ones inflated ahead, large ones streamed, folders, refused names, damaged
// data), the log, the failures and every file are what one thread unpacking
// entry after entry gives.
TEST_F(ExtractArchiveTest, ManyEntriesComeOutAsOneThreadWritesThemInOrder) {
  std::vector<ZipFixtureEntry> entries;
  std::vector<std::wstring> expectedLog;
  std::vector<std::wstring> expectedFailures;
  std::vector<int32_t> modified;  // each entry's time, in the order of `entries`
  const auto wide = [](const std::string& text) { return std::wstring(text.begin(), text.end()); };
  for (int i = 0; i < 240; ++i) {
    const std::string folder = "zn_Data/pack" + std::to_string(i % 7) + "/";
    // Folder entries come at i = 0, 40, …, 200 for pack0, 5, 3, 1, 6 and 4. Their time slot of 0
    // is never read, since folders are skipped below.
    if (i % 40 == 0) {
      entries.push_back(FolderEntry(folder));
      modified.push_back(0);
      expectedLog.push_back(L"目录：" + std::wstring(kInstall) + wide(folder));
    }
    ZipFixtureEntry entry{folder + "file" + std::to_string(i) + ".dat", ""};
    // Sizes from nothing to past what is inflated ahead (2 MiB), each file's
    // bytes its own.
    const size_t size = i % 60 == 59 ? 3 * 1024 * 1024 + i : (static_cast<size_t>(i) * 7919) % 150000;
    // Numbered lines are appended until the target size is reached, then cut to it exactly; i = 0
    // has size 0 and stays empty.
    for (size_t at = 0; entry.data.size() < size; ++at) entry.data += "entry " + std::to_string(i) + " line " + std::to_string(at) + "\n";
    entry.data.resize(size);
    entry.deflate = i % 3 != 0;
    entry.localExtra = ExtendedTimestampBlock(1, {1300000000 + i * 61});
    bool fails = false;
    // i = 5, 28, …, 235 give 11 damaged entries; i = 7, 38, …, 224 give 8 refused names. The two
    // sets never meet, so the first failure is i = 5.
    if (i % 23 == 5) {
      entry.declaredCrc = 0x1234567u + static_cast<uint32_t>(i);  // damaged data
      fails = true;
    } else if (i % 31 == 7) {
      // packN/../../ climbs out of zn_Data, which is why the name is refused.
      entry.name = folder + "../../evil" + std::to_string(i);  // refused name
      fails = true;
    }
    const std::wstring fullPath = std::wstring(kInstall) + wide(entry.name);
    // Every entry, refused or damaged too, is logged first, and its failure line follows it.
    expectedLog.push_back(L"文件：" + fullPath);
    if (fails) {
      // Damaged entries fail with 1024 and refused names with 65536.
      const int code = entry.declaredCrc ? 1024 : 65536;
      expectedLog.push_back(L"解压缩失败:" + std::to_wstring(code) + L" " + fullPath);
      expectedFailures.push_back(fullPath);
    }
    entries.push_back(entry);
    modified.push_back(1300000000 + i * 61);
  }
  MakeArchive(entries);

  const ExtractResult result = UnpackArchive(kArchive, kInstall);
  EXPECT_EQ(LogLines(), expectedLog);
  EXPECT_EQ(result.m_failedEntries, static_cast<int>(expectedFailures.size()));
  EXPECT_EQ(result.m_firstFailedPath, expectedFailures.front());
  for (size_t i = 0; i < entries.size(); ++i) {
    const ZipFixtureEntry& entry = entries[i];
    // Folder entries and refused names leave nothing to compare.
    if (entry.name.back() == '/' || entry.name.find("..") != std::string::npos) continue;
    std::wstring path = std::wstring(kInstall) + wide(entry.name);
    // Turns the stored name into the Windows form used to read the file back.
    std::replace(path.begin(), path.end(), L'/', L'\\');
    // A damaged entry must leave no file.
    if (entry.declaredCrc) {
      EXPECT_FALSE(fs::exists(Native(path))) << entry.name;
      continue;
    }
    EXPECT_EQ(Read(path), entry.data) << entry.name;
    os::FileTimes times;
    ASSERT_TRUE(os::GetFileTime(path, times)) << entry.name;
    // Each file gets the time from its own extended timestamp, 1300000000 plus 61 per index.
    EXPECT_EQ(times.lastWrite, UnixTimeToFileTime(modified[i])) << entry.name;
    // Made by CreateFileW: the archive attribute besides the entry's none.
    EXPECT_EQ(os::GetFileAttributesW(path), os::kFileAttributeArchive) << entry.name;
  }
}

TEST_F(ExtractArchiveTest, ArchiveMadeByTheZipToolUnpacks) {
  const fs::path source = m_drives.root() / "source";
  WriteFileBytes(source / "zn_Data" / "sub" / "a.bin", std::string(50000, 'a'));
  WriteFileBytes(source / "zn.exe", "exe");
  // A shell command run in the source folder so that the stored names are relative; paths are
  // single-quoted.
  const std::string command = "cd '" + source.string() + "' && zip -q -r '" +
                              Native(kArchive).string() + "' zn.exe zn_Data";
  // The test is skipped when the command fails, for example without the zip tool.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "zip is not installed";
  // The archive is made by the recursive zip tool rather than the fixture writer.
  EXPECT_EQ(ExtractArchive(kArchive, kInstall), 0);
  EXPECT_EQ(Read(L"C:\\Zarnoth\\zn_Data\\sub\\a.bin"), std::string(50000, 'a'));
  EXPECT_EQ(Read(L"C:\\Zarnoth\\zn.exe"), "exe");
}

}  // namespace
