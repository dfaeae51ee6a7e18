// Conformance cases for filling a folder through os::TreeWriter, in terms of
// Windows paths and the os:: API only: the same rules as the single calls it
// stands for, whatever the writer remembers of the tree.
#include "platform/tree_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/last_error.h"
#include "support/temp_drive_root.h"
#include "support/wine.h"
#include "windows_file_helpers.h"

namespace {

using windows_files::Names;
using windows_files::Read;
using windows_files::Write;

constexpr const wchar_t* kFolder = L"C:\\fill\\";

class TreeWriterTest : public DriveRootTest {
 protected:
  TreeWriterTest() { os::CreateDirectoryW(L"C:\\fill"); }

  // Creates, writes and closes one file; false with the last error kept.
  static bool WriteThrough(os::TreeWriter& tree, const std::wstring& relative, const std::string& bytes,
                           uint32_t attributes = os::kFileAttributeNormal, const os::FileTimes& times = {}) {
    std::unique_ptr<os::TreeFile> file = tree.CreateFileW(relative, attributes);
    if (!file) return false;
    if (!file->Write(bytes.data(), bytes.size())) return false;
    if (!file->SetTimes(times)) return false;
    return file->Close();
  }
};

TEST_F(TreeWriterTest, MakesFoldersAndFilesWithTheirAttributesAndTimes) {
  auto tree = os::TreeWriter::Open(kFolder);
  ASSERT_TRUE(tree->CreateDirectoryW(L"data"));
  ASSERT_TRUE(tree->CreateDirectoryW(L"data\\sub"));
  const os::FileTimes times{130000000000000000ull, 131000000000000000ull, 132000000000000000ull};
  ASSERT_TRUE(WriteThrough(*tree, L"data\\sub\\level.dat", "level", os::kFileAttributeNormal, times));
  ASSERT_TRUE(WriteThrough(*tree, L"hidden.txt", "h", os::kFileAttributeHidden | os::kFileAttributeArchive));
  ASSERT_TRUE(WriteThrough(*tree, L"locked.txt", "r", os::kFileAttributeReadonly));

  os::FileTimes read;  // before the file is read, which may change its access time
  ASSERT_TRUE(os::GetFileTime(L"C:\\fill\\data\\sub\\level.dat", read));
  if (RunsUnderWine()) {
    // Wine keeps no creation time on a Linux file system: it reports the
    // last write time.
    EXPECT_EQ(read.creation, times.lastWrite);
  } else {
    EXPECT_EQ(read.creation, times.creation);
  }
  EXPECT_EQ(read.lastAccess, times.lastAccess);
  EXPECT_EQ(read.lastWrite, times.lastWrite);
  EXPECT_EQ(Read(L"C:\\fill\\data\\sub\\level.dat"), "level");
  // A file CreateFileW makes carries the archive attribute besides those asked for.
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\fill\\data\\sub\\level.dat"), os::kFileAttributeArchive);
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\fill\\hidden.txt"), os::kFileAttributeHidden | os::kFileAttributeArchive);
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\fill\\locked.txt"), os::kFileAttributeReadonly | os::kFileAttributeArchive);
  EXPECT_FALSE(os::DeleteFileW(L"C:\\fill\\locked.txt")) << "read-only stops deletion";
}

// What was there before the writer opened the folder follows the Windows
// rules of CreateFileW with CREATE_ALWAYS: names are found in any letter
// case; a replaced file gets the new attributes and the archive one, and the
// call succeeds with "already exists" (183); read-only files, and hidden or
// system ones whose bit the new attributes lack, stay (5).
struct ExistingCase {
  const char* label;
  const wchar_t* existing;  // made before the writer opens the folder
  uint32_t existingAttributes;
  const wchar_t* written;   // the name the writer creates
  uint32_t writtenAttributes;
  bool created;
  uint32_t error;
  std::vector<std::wstring> namesAfter;
  uint32_t attributesAfter;
  // Where Wine differs from Windows: whether it creates, and the attributes after.
  bool wineCreated;
  uint32_t wineAttributesAfter;
};

class TreeWriterExistingTest : public TreeWriterTest, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(TreeWriterExistingTest, FollowsTheWindowsRules) {
  const ExistingCase& c = GetParam();
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\fill\\Data"));
  ASSERT_TRUE(Write(std::wstring(kFolder) + c.existing, "old"));
  ASSERT_TRUE(os::SetFileAttributesW(std::wstring(kFolder) + c.existing, c.existingAttributes));
  auto tree = os::TreeWriter::Open(kFolder);
  std::unique_ptr<os::TreeFile> file = tree->CreateFileW(c.written, c.writtenAttributes);
  const uint32_t error = os::GetLastError();
  const bool created = RunsUnderWine() ? c.wineCreated : c.created;
  ASSERT_EQ(file != nullptr, created);
  EXPECT_EQ(error, created ? os::kErrorAlreadyExists : c.error);
  if (file) {
    ASSERT_TRUE(file->Write("new", 3));
    ASSERT_TRUE(file->Close());
  }
  const size_t slash = std::wstring(c.existing).rfind(L'\\');
  const std::wstring folder =
      slash == std::wstring::npos ? L"C:\\fill" : L"C:\\fill\\" + std::wstring(c.existing).substr(0, slash);
  EXPECT_EQ(Names(folder), c.namesAfter);
  EXPECT_EQ(Read(std::wstring(kFolder) + c.existing), created ? "new" : "old");
  EXPECT_EQ(os::GetFileAttributesW(std::wstring(kFolder) + c.existing),
            RunsUnderWine() ? c.wineAttributesAfter : c.attributesAfter);
}

constexpr uint32_t kNormal = os::kFileAttributeNormal;
constexpr uint32_t kArchive = os::kFileAttributeArchive;
constexpr uint32_t kHidden = os::kFileAttributeHidden;
constexpr uint32_t kReadOnly = os::kFileAttributeReadonly;

// Wine reports the archive attribute on every regular file (a Linux file
// system has none to keep), so an untouched read-only file reads as
// read-only and archive there. Wine also replaces a hidden file whose new
// attributes lack the hidden bit, and keeps that bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeWriterExistingTest,
    ::testing::Values(
        ExistingCase{"SameName", L"zn.exe", kNormal, L"zn.exe", kNormal, true, 0, {L"Data", L"zn.exe"}, kArchive,
                     true, kArchive},
        ExistingCase{"OtherCase", L"ZN.EXE", kNormal, L"zn.exe", kNormal, true, 0, {L"Data", L"ZN.EXE"}, kArchive,
                     true, kArchive},
        ExistingCase{"FolderInOtherCase", L"Data\\Level.dat", kNormal, L"DATA\\level.DAT", kNormal, true, 0,
                     {L"Level.dat"}, kArchive, true, kArchive},
        ExistingCase{"HiddenNeedsTheHiddenBit", L"zn.exe", kHidden, L"ZN.exe", kNormal, false,
                     os::kErrorAccessDenied, {L"Data", L"zn.exe"}, kHidden, true, kHidden | kArchive},
        ExistingCase{"HiddenReplacedAsHidden", L"zn.exe", kHidden, L"ZN.exe", kHidden, true, 0,
                     {L"Data", L"zn.exe"}, kHidden | kArchive, true, kHidden | kArchive},
        ExistingCase{"ReadOnly", L"zn.exe", kReadOnly, L"ZN.exe", kNormal, false, os::kErrorAccessDenied,
                     {L"Data", L"zn.exe"}, kReadOnly, false, kReadOnly | kArchive}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TreeWriterTest, MissingFolderOnTheWayIsPathNotFound) {
  auto tree = os::TreeWriter::Open(kFolder);
  os::SetLastError(0);
  EXPECT_FALSE(tree->CreateFileW(L"missing\\file.txt", os::kFileAttributeNormal));
  EXPECT_EQ(os::GetLastError(), os::kErrorPathNotFound);
  EXPECT_FALSE(tree->CreateDirectoryW(L"missing\\sub"));
  EXPECT_EQ(os::GetLastError(), os::kErrorPathNotFound);
  EXPECT_TRUE(Names(L"C:\\fill").empty());
}

TEST_F(TreeWriterTest, FolderThatExistsInAnyCaseIsAlreadyThere) {
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\fill\\Data"));
  auto tree = os::TreeWriter::Open(kFolder);
  EXPECT_FALSE(tree->CreateDirectoryW(L"DATA"));
  EXPECT_EQ(os::GetLastError(), os::kErrorAlreadyExists);
  auto file = tree->CreateFileW(L"data", os::kFileAttributeNormal);
  EXPECT_FALSE(file) << "a folder is never replaced by a file";
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_EQ(Names(L"C:\\fill"), std::vector<std::wstring>{L"Data"});
}

TEST_F(TreeWriterTest, DeletedFileCanBeMadeAgain) {
  auto tree = os::TreeWriter::Open(kFolder);
  ASSERT_TRUE(WriteThrough(*tree, L"a.txt", "first"));
  ASSERT_TRUE(tree->DeleteFileW(L"A.TXT"));
  EXPECT_TRUE(Names(L"C:\\fill").empty());
  ASSERT_TRUE(WriteThrough(*tree, L"A.txt", "second"));
  EXPECT_EQ(Names(L"C:\\fill"), std::vector<std::wstring>{L"A.txt"});
  EXPECT_EQ(Read(L"C:\\fill\\A.txt"), "second");
}

}  // namespace
