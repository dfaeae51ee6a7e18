/*
 * Checks the logged wrappers around delete, move, copy, rename and path joining. On failure each
 * returns false and writes a log line of the form "]Name(arguments) error:N " followed by
 * FormatSystemError(N). The delete and join tests show that the last error is still readable
 * afterwards. Move and rename refuse a target that already exists, while copy overwrites it, and
 * CopyFileContents replaces a longer target with the exact source bytes.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/last_error.h"
#include "system/logged_file_ops.h"
#include "system/path_join.h"
#include "system/system_error.h"
#include "support/launcher_test.h"

namespace {

class LoggedFileOpsTest : public LauncherTest {
 protected:
  void Put(const std::wstring& path, const std::string& bytes) { WriteFileBytes(m_drives.Native(path), bytes); }
  std::string Bytes(const std::wstring& path) { return ReadFileBytes(m_drives.Native(path)); }
  bool Exists(const std::wstring& path) { return std::filesystem::exists(m_drives.Native(path)); }
};

}  // namespace

TEST_F(LoggedFileOpsTest, DeleteClearsReadOnlyFirstAndLogsRealFailures) {
  Put(L"C:\\d\\ro.txt", "x");
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\d\\ro.txt", os::kFileAttributeReadonly));
  // Deleting succeeds on a read-only file, so the attribute has to be cleared before the delete.
  EXPECT_TRUE(DeleteFileLogged(L"C:\\d\\ro.txt"));
  EXPECT_FALSE(Exists(L"C:\\d\\ro.txt"));

  EXPECT_FALSE(DeleteFileLogged(L"C:\\d\\missing.txt"));
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);  // the caller still sees the error
  EXPECT_TRUE(LogContains(L"]DeleteFile(C:\\d\\missing.txt) error:2 " + FormatSystemError(2)));
}

TEST_F(LoggedFileOpsTest, MoveNeverReplacesAndLogsTheExistingTarget) {
  Put(L"C:\\d\\a.txt", "a");
  Put(L"C:\\d\\b.txt", "b");
  // An existing target makes the move fail with error 183 and leaves b.txt as it was.
  EXPECT_FALSE(MoveFileLogged(L"C:\\d\\a.txt", L"C:\\d\\b.txt"));
  EXPECT_TRUE(LogContains(L"]MoveFile(C:\\d\\a.txt, C:\\d\\b.txt) error:183 " + FormatSystemError(183)));
  EXPECT_EQ(Bytes(L"C:\\d\\b.txt"), "b");
  EXPECT_TRUE(MoveFileLogged(L"C:\\d\\a.txt", L"D:\\elsewhere.txt"));  // across drives
  EXPECT_EQ(Bytes(L"D:\\elsewhere.txt"), "a");
  EXPECT_FALSE(Exists(L"C:\\d\\a.txt"));
}

TEST_F(LoggedFileOpsTest, CopyOverwritesRenameDoesNot) {
  Put(L"C:\\d\\a.txt", "new");
  Put(L"C:\\d\\b.txt", "old");
  EXPECT_TRUE(CopyFileLogged(L"C:\\d\\a.txt", L"C:\\d\\b.txt"));
  EXPECT_EQ(Bytes(L"C:\\d\\b.txt"), "new");
  EXPECT_FALSE(CopyFileLogged(L"C:\\d\\none.txt", L"C:\\d\\c.txt"));
  EXPECT_TRUE(LogContains(L"]CopyFile(C:\\d\\none.txt, C:\\d\\c.txt) error:2 " + FormatSystemError(2)));

  // Rename also refuses the existing b.txt, with error 183, while the copy above did overwrite it.
  EXPECT_FALSE(RenameFileLogged(L"C:\\d\\a.txt", L"C:\\d\\b.txt"));
  EXPECT_TRUE(LogContains(L"]_wrename(C:\\d\\a.txt, C:\\d\\b.txt) error:183 " + FormatSystemError(183)));
  EXPECT_TRUE(RenameFileLogged(L"C:\\d\\a.txt", L"C:\\d\\c.txt"));
  EXPECT_EQ(Bytes(L"C:\\d\\c.txt"), "new");
}

TEST_F(LoggedFileOpsTest, CopyFileContentsCopiesBytesUnchanged) {
  std::string binary;
  // The values i × 7 run through every byte value, and the CR and LF bytes appended at the end
  // show whether any line-ending translation took place.
  for (int i = 0; i < 200000; ++i) binary.push_back(static_cast<char>(i * 7));
  binary += "\r\n\n\r";
  Put(L"C:\\src\\launch.exe", binary);
  // The target starts longer (300000 bytes against 200004), so the copy must also cut it to the
  // source's length.
  Put(L"C:\\dst\\launch.exe", std::string(300000, 'z'));
  EXPECT_TRUE(CopyFileContents(L"C:\\src\\launch.exe", L"C:\\dst\\launch.exe"));
  EXPECT_EQ(Bytes(L"C:\\dst\\launch.exe"), binary);
  EXPECT_FALSE(CopyFileContents(L"C:\\src\\missing.exe", L"C:\\dst\\x.exe"));
  // A target folder that does not exist makes the copy fail.
  EXPECT_FALSE(CopyFileContents(L"C:\\src\\launch.exe", L"C:\\nofolder\\x.exe"));
}

TEST_F(LoggedFileOpsTest, OverlongJoinedPathFailsWithError206InsteadOfBeingCut) {
  std::wstring joined = L"unchanged";
  const std::wstring folder = L"C:\\" + std::wstring(250, L'f');
  // 3 for the drive part + 250 + 1 separator + 5 = 259 characters, the longest that fits.
  EXPECT_TRUE(JoinPath(folder, L"12345", joined));  // 259 characters fit
  EXPECT_EQ(joined.size(), 259u);
  joined = L"unchanged";
  // One more character gives 260, which fails with error 206 and leaves `joined` untouched.
  EXPECT_FALSE(JoinPath(folder, L"123456", joined));
  EXPECT_EQ(joined, L"unchanged");
  EXPECT_EQ(os::GetLastError(), os::kErrorFilenameExcedRange);
  EXPECT_TRUE(LogContains(L"]JoinPath(" + folder + L", 123456) error:206 " + FormatSystemError(206)));
}
