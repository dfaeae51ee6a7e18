// Conformance cases for directory searches, in terms of Windows paths and the
// os:: API only.
#include "platform/directory_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/last_error.h"
#include "support/temp_drive_root.h"
#include "windows_file_helpers.h"

namespace {

// Every search case runs against the folder C:\s built in SetUp. It holds three files whose names
// differ in letter case, and one subfolder.
class DirectorySearchTest : public DriveRootTest {
 protected:
  // The mixed-case names let the cases check order and case-blind matching. beta.txt holds five
  // bytes so that its size can be checked, and Alpha.dat is empty.
  void SetUp() override {
    ASSERT_TRUE(os::CreateDirectoryW(L"C:\\s"));
    ASSERT_TRUE(windows_files::Write(L"C:\\s\\beta.txt", "12345"));
    ASSERT_TRUE(windows_files::Write(L"C:\\s\\Alpha.dat", ""));
    ASSERT_TRUE(windows_files::Write(L"C:\\s\\README", "r"));
    ASSERT_TRUE(os::CreateDirectoryW(L"C:\\s\\sub"));
  }

  // Every entry the search returns, or the error of FindFirstFileW.
  static std::vector<os::FindData> Search(const std::wstring& pattern, uint32_t& error) {
    std::vector<os::FindData> found;
    os::FindData data;
    // FindFirstFileW already fills data with the first match, so nullptr means nothing matched or
    // the folder is missing. In that case the error belongs to this call.
    auto search = os::FindFirstFileW(pattern, data);
    if (search == nullptr) {
      error = os::GetLastError();
      return found;
    }
    // A do-while is used because the first entry is already in data before FindNextFileW is ever
    // called.
    do {
      found.push_back(data);
    } while (os::FindNextFileW(*search, data));
    // This is read right after the FindNextFileW call that ended the loop, so it is that call's
    // error. For a full listing that is kErrorNoMoreFiles.
    error = os::GetLastError();
    return found;
  }

  // Every kept name is followed by '|', so one match gives "beta.txt|" and none gives an empty
  // string. Names for which IsSystemFolderName holds are left out.
  static std::wstring JoinedNames(const std::vector<os::FindData>& entries) {
    std::wstring names;
    for (const auto& entry : entries) {
      if (!IsSystemFolderName(entry.name)) names += entry.name + L"|";
    }
    return names;
  }
};

struct PatternCase {
  const char* label;
  std::wstring pattern;
  std::wstring names;   // '|'-separated, in order
  uint32_t error;       // after the last entry, or of FindFirstFileW when nothing matched
};

class SearchPatternTest : public DirectorySearchTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(SearchPatternTest, ReturnsTheMatchingEntriesInOrder) {
  uint32_t error = 0;
  const auto entries = Search(GetParam().pattern, error);
  EXPECT_EQ(JoinedNames(entries), GetParam().names);
  EXPECT_EQ(error, GetParam().error);
}

// Every full listing puts . and .. first, then the names alphabetically without regard to case.
// *.TXT matches beta.txt, and a forward slash works as a separator. The drive root lists no dots.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SearchPatternTest,
    ::testing::Values(
        PatternCase{"StarDotStar", L"C:\\s\\*.*", L".|..|Alpha.dat|beta.txt|README|sub|", os::kErrorNoMoreFiles},
        PatternCase{"Star", L"C:\\s\\*", L".|..|Alpha.dat|beta.txt|README|sub|", os::kErrorNoMoreFiles},
        PatternCase{"ForwardSlash", L"C:/s/*", L".|..|Alpha.dat|beta.txt|README|sub|", os::kErrorNoMoreFiles},
        PatternCase{"Extension", L"C:\\s\\*.TXT", L"beta.txt|", os::kErrorNoMoreFiles},
        PatternCase{"QuestionMarks", L"C:\\s\\?ub", L"sub|", os::kErrorNoMoreFiles},
        PatternCase{"ExactNameOtherCase", L"C:\\S\\readme", L"README|", os::kErrorNoMoreFiles},
        PatternCase{"NoMatch", L"C:\\s\\*.exe", L"", os::kErrorFileNotFound},
        PatternCase{"MissingFolder", L"C:\\nothing\\*", L"", os::kErrorPathNotFound},
        PatternCase{"DriveRootHasNoDots", L"C:\\*", L"s|", os::kErrorNoMoreFiles}),
    [](const auto& info) { return std::string(info.param.label); });

// The write time and the read-only bit are set before the search, so the entry must show them.
TEST_F(DirectorySearchTest, EntriesCarryAttributesSizeAndTimes) {
  os::FileTimes times;
  times.lastWrite = 130'000'000'000'000'000ULL;
  ASSERT_TRUE(os::SetFileTime(L"C:\\s\\beta.txt", times));
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\s\\beta.txt", os::kFileAttributeReadonly));

  uint32_t error = 0;
  const auto entries = Search(L"C:\\s\\*", error);
  // There are six entries: ., .., Alpha.dat, beta.txt, README and sub. That order puts beta.txt at
  // index 3 and sub at index 5.
  ASSERT_EQ(entries.size(), 6u);
  const os::FindData& beta = entries[3];
  ASSERT_EQ(beta.name, L"beta.txt");
  EXPECT_EQ(beta.attributes, windows_files::FileAttributesReadBack(os::kFileAttributeReadonly));
  EXPECT_EQ(beta.size, 5u);
  EXPECT_EQ(beta.lastWriteTime, times.lastWrite);
  // Only the last write time was set. The creation time just has to be filled in.
  EXPECT_NE(beta.creationTime, 0u);
  const os::FindData& sub = entries[5];
  ASSERT_EQ(sub.name, L"sub");
  EXPECT_EQ(sub.attributes & os::kFileAttributeDirectory, os::kFileAttributeDirectory);
  // Entry 0 is "." and carries the directory bit like a real folder.
  EXPECT_EQ(entries[0].attributes & os::kFileAttributeDirectory, os::kFileAttributeDirectory);
}

// Asking again after the end is no error of use. The search keeps answering false with
// kErrorNoMoreFiles.
TEST_F(DirectorySearchTest, KeepsGoingAfterTheEndWithNoMoreFiles) {
  os::FindData data;
  auto search = os::FindFirstFileW(L"C:\\s\\*.txt", data);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(data.name, L"beta.txt");
  EXPECT_FALSE(os::FindNextFileW(*search, data));
  EXPECT_EQ(os::GetLastError(), os::kErrorNoMoreFiles);
  EXPECT_FALSE(os::FindNextFileW(*search, data));
  EXPECT_EQ(os::GetLastError(), os::kErrorNoMoreFiles);
}

}  // namespace
