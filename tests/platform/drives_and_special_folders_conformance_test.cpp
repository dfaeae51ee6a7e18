// Conformance cases for drives, special folders, the current folder and the
// program's own names, in terms of Windows paths and the os:: API only.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/special_folders.h"
#include "support/temp_drive_root.h"
#include "windows_file_helpers.h"

namespace {

// This is a linear search for an exact, case-sensitive match.
bool Contains(const std::vector<std::wstring>& list, const std::wstring& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// AddDrive adds D: beside C:. Roots have the form "X:\", so sorting them as strings puts them in
// letter order.
TEST_F(DriveRootTest, DrivesAreListedInLetterOrderAndAreFixed) {
  windows_files::AddDrive(m_drives, 'd');
  const auto drives = os::GetLogicalDriveStringsW();
  EXPECT_TRUE(Contains(drives, L"C:\\"));
  EXPECT_TRUE(Contains(drives, L"D:\\"));
  EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end()));
  for (const auto& root : drives) EXPECT_EQ(os::GetDriveTypeW(root), os::kDriveFixed) << root.c_str();
}

// A letter with no drive is left out of the list, and its type is kDriveNoRootDir rather than a
// failure.
TEST_F(DriveRootTest, AbsentDriveHasNoRootFolder) {
  EXPECT_FALSE(Contains(os::GetLogicalDriveStringsW(), L"Q:\\"));
  EXPECT_EQ(os::GetDriveTypeW(L"Q:\\"), os::kDriveNoRootDir);
}

// The query on a missing folder fails with kErrorPathNotFound. It does not fall back to the
// drive's figures.
TEST_F(DriveRootTest, FreeSpaceOfAFolderAndOfAMissingOne) {
  uint64_t freeBytes = 0;
  uint64_t totalBytes = 0;
  ASSERT_TRUE(os::GetDiskFreeSpaceExW(L"C:\\", freeBytes, totalBytes));
  EXPECT_GT(totalBytes, 0u);
  EXPECT_LE(freeBytes, totalBytes);
  EXPECT_FALSE(os::GetDiskFreeSpaceExW(L"C:\\missing\\folder\\", freeBytes, totalBytes));
  EXPECT_EQ(os::GetLastError(), os::kErrorPathNotFound);
}

TEST_F(DriveRootTest, SpecialFoldersExistOnDriveC) {
  EXPECT_EQ(os::SHGetFolderPathW(os::SpecialFolder::CommonAppData), L"C:\\ProgramData");
  EXPECT_TRUE(os::PathFileExistsW(L"C:\\ProgramData"));

  const std::wstring desktop = os::SHGetFolderPathW(os::SpecialFolder::Desktop);
  // Names compare without regard to case (Wine spells the folder "users").
  std::wstring folder = desktop.substr(0, 9);
  // The first nine characters are exactly "C:\Users\". They are lowered so that "users" also
  // matches.
  std::transform(folder.begin(), folder.end(), folder.begin(), [](wchar_t c) { return std::towlower(c); });
  EXPECT_EQ(folder, L"c:\\users\\") << desktop.c_str();
  EXPECT_TRUE(desktop.ends_with(L"\\Desktop")) << desktop.c_str();
  EXPECT_NE(os::GetFileAttributesW(desktop) & os::kFileAttributeDirectory, 0u);
}

// The current folder belongs to the whole process, so it is saved before each test and put back
// after. Otherwise relative paths in later tests would resolve somewhere else.
class CurrentDirectoryTest : public DriveRootTest {
 protected:
  void SetUp() override { m_saved = os::GetCurrentDirectoryW(); }
  void TearDown() override { os::SetCurrentDirectoryW(m_saved); }

 private:
  std::wstring m_saved;
};

TEST_F(CurrentDirectoryTest, RelativePathsFollowTheCurrentFolder) {
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\work"));
  // The folder keeps the spelling it was set with, less the trailing backslash.
  ASSERT_TRUE(os::SetCurrentDirectoryW(L"C:\\WORK\\")) << "last error " << os::GetLastError();
  EXPECT_EQ(os::GetCurrentDirectoryW(), L"C:\\WORK");
  // The relative name resolves against C:\WORK, which is the same folder as C:\work.
  ASSERT_TRUE(windows_files::Write(L"relative.txt", "r"));
  EXPECT_EQ(windows_files::Read(L"C:\\work\\relative.txt"), "r");
  EXPECT_EQ(windows_files::Read(L"\\work\\relative.txt"), "r");  // rooted on the current drive

  // Unlike other folders, the root keeps its backslash.
  ASSERT_TRUE(os::SetCurrentDirectoryW(L"C:\\"));
  EXPECT_EQ(os::GetCurrentDirectoryW(), L"C:\\");
}

// A missing folder gives kErrorFileNotFound, not kErrorPathNotFound. A file gives kErrorDirectory.
// Neither failure moves the current folder.
TEST_F(CurrentDirectoryTest, MissingFolderOrAFileIsRefused) {
  ASSERT_TRUE(windows_files::Write(L"C:\\file.txt", "f"));
  const std::wstring before = os::GetCurrentDirectoryW();
  EXPECT_FALSE(os::SetCurrentDirectoryW(L"C:\\missing"));
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);
  EXPECT_FALSE(os::SetCurrentDirectoryW(L"C:\\file.txt"));
  EXPECT_EQ(os::GetLastError(), os::kErrorDirectory);
  EXPECT_EQ(os::GetCurrentDirectoryW(), before);
}

// The module name starts with a drive letter and a colon. The command line begins with that name,
// either bare or in quotes.
TEST(ProgramNames, ModuleFileNameIsThisProgramAndStartsTheCommandLine) {
  const std::wstring module = os::GetModuleFileNameW();
  ASSERT_GE(module.size(), 3u);
  EXPECT_EQ(module[1], L':');
  EXPECT_GT(os::GetFileSize(module), 0);
  const std::wstring commandLine = os::GetCommandLineW();
  EXPECT_TRUE(commandLine.starts_with(module) || commandLine.starts_with(L"\"" + module + L"\""))
      << "command line: " << std::string(commandLine.begin(), commandLine.end());
}

}  // namespace
