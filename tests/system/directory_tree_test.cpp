/*
 * Exercises the folder-tree helpers on the fake drives. MoveDirectoryTree moves files one by one
 * and recreates every folder at the target, empty ones too. It leaves the emptied source folders
 * in place, and it carries on past a single failed move, logging that failure. RemoveDirectoryTree
 * deletes read-only entries and removes a directory link without entering it. MakeDirectories and
 * MakeParentDirectories are checked for which levels they create.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "system/directory_tree.h"
#include "support/launcher_test.h"

namespace {

namespace fs = std::filesystem;

class DirectoryTreeTest : public LauncherTest {
 protected:
  void Put(const std::wstring& path, const std::string& bytes) { WriteFileBytes(m_drives.Native(path), bytes); }
  // symlink_status does not follow links, so a link counts as existing in its own right.
  bool Exists(const std::wstring& path) { return fs::exists(fs::symlink_status(m_drives.Native(path))); }
};

}  // namespace

TEST_F(DirectoryTreeTest, MoveTreeMovesEveryFileAndLeavesEmptySourceFolders) {
  Put(L"C:\\old\\zn.exe", "exe");
  Put(L"C:\\old\\zn_Data\\a\\b.dat", "b");
  Put(L"C:\\old\\zn_Data\\c.dat", "c");
  fs::create_directories(m_drives.Native(L"C:\\old\\empty"));
  EXPECT_TRUE(MoveDirectoryTree(L"C:\\old", L"D:\\new"));
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"D:\\new\\zn.exe")), "exe");
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"D:\\new\\zn_Data\\a\\b.dat")), "b");
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"D:\\new\\zn_Data\\c.dat")), "c");
  EXPECT_TRUE(Exists(L"D:\\new\\empty"));
  EXPECT_FALSE(Exists(L"C:\\old\\zn.exe"));
  // Only files leave the source; their folders stay behind, empty.
  EXPECT_TRUE(Exists(L"C:\\old\\zn_Data\\a"));
  // A missing source gives false and creates no target folder.
  EXPECT_FALSE(MoveDirectoryTree(L"C:\\missing", L"D:\\x"));
  EXPECT_FALSE(Exists(L"D:\\x"));
}

TEST_F(DirectoryTreeTest, MoveTreeGoesOnAfterAFailedFileMove) {
  Put(L"C:\\old\\a.txt", "a");
  Put(L"C:\\old\\b.txt", "b");
  Put(L"C:\\new\\a.txt", "existing");
  // Within one drive, a target that already exists stops only that file's move; the call still
  // returns true and b.txt is moved.
  EXPECT_TRUE(MoveDirectoryTree(L"C:\\old", L"C:\\new"));
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"C:\\new\\a.txt")), "existing");
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"C:\\new\\b.txt")), "b");
  EXPECT_TRUE(LogContains(L"]MoveFile(C:\\old\\a.txt, C:\\new\\a.txt) error:183 File already exists.\r\n"));
}

TEST_F(DirectoryTreeTest, RemoveTreeRemovesReadOnlyEntriesButNotWhatLinksPointTo) {
  Put(L"C:\\game\\zn.exe", "exe");
  Put(L"C:\\game\\zn_Data\\ro.dat", "r");
  Put(L"C:\\keep\\precious.txt", "p");
  // Both a file and its folder are made read-only, so removal has to clear that attribute on each
  // kind of entry.
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\game\\zn_Data\\ro.dat", os::kFileAttributeReadonly));
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\game\\zn_Data", os::kFileAttributeReadonly));
  // The link points into C:\keep; removing the tree must drop the link but keep precious.txt.
  fs::create_directory_symlink(m_drives.Native(L"C:\\keep"), m_drives.Native(L"C:\\game\\link"));
  RemoveDirectoryTree(L"C:\\game");
  EXPECT_FALSE(Exists(L"C:\\game"));
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"C:\\keep\\precious.txt")), "p");
  RemoveDirectoryTree(L"C:\\missing");  // nothing to do, and the next call still removes its root
  Put(L"C:\\again\\x", "x");
  RemoveDirectoryTree(L"C:\\again");
  EXPECT_FALSE(Exists(L"C:\\again"));
}

TEST_F(DirectoryTreeTest, MakeDirectoriesCreatesEveryLevelAndParentsStopBeforeTheLast) {
  EXPECT_TRUE(MakeDirectories(L"D:\\a\\b\\c"));
  EXPECT_TRUE(fs::is_directory(m_drives.Native(L"D:\\a\\b\\c")));
  EXPECT_TRUE(MakeDirectories(L"D:\\a\\b\\c\\"));  // already there

  // A trailing separator does not count as a level: c is still treated as the last part and is not
  // created.
  EXPECT_TRUE(MakeParentDirectories(L"D:\\z\\a\\b\\c\\"));
  EXPECT_TRUE(fs::is_directory(m_drives.Native(L"D:\\z\\a\\b")));
  EXPECT_FALSE(Exists(L"D:\\z\\a\\b\\c"));
  EXPECT_TRUE(MakeParentDirectories(L"D:\\z\\x\\y"));
  EXPECT_TRUE(fs::is_directory(m_drives.Native(L"D:\\z\\x")));
  EXPECT_FALSE(Exists(L"D:\\z\\x\\y"));

  // A file named like a folder level blocks MakeDirectories below it.
  Put(L"C:\\file", "f");
  EXPECT_FALSE(MakeDirectories(L"C:\\file\\sub"));  // a file is in the way
  EXPECT_TRUE(MakeParentDirectories(L"C:\\file\\sub\\x"));  // always true
}
