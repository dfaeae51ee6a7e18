// The file operations recorded on Windows (tests/data, lines of kind "fileop"
// and "search"), replayed against this backend: same error numbers, same
// texts, same search order. Each case runs on a fresh folder holding a.txt,
// b.txt and an empty folder dir, as the recording did.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/directory_search.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/system_error_text.h"
#include "support/temp_drive_root.h"
#include "windows_file_helpers.h"

namespace {

// Ends in a backslash, so the paths below are built by plain concatenation; the folder itself is
// created without it.
const std::wstring kFolder = L"C:\\t\\";
const std::wstring kA = kFolder + L"a.txt";
const std::wstring kB = kFolder + L"b.txt";
const std::wstring kDir = kFolder + L"dir";
const std::wstring kMissing = kFolder + L"missing.txt";
const std::wstring kInMissingFolder = kFolder + L"nofolder\\x.txt";

// One recorded case: kind and name are copied out of the JSON line, and data is the whole parsed
// object with its expected error, text or names.
struct RecordedLine {
  std::string kind;
  std::string name;
  nlohmann::json data;
};

// Reads the recording line by line and keeps the lines whose "kind" equals the argument. A line
// without "kind" or "name" reads as an empty string, and a line that is not valid JSON makes
// nlohmann::json::parse throw. A missing file gives an empty vector.
std::vector<RecordedLine> LoadRecorded(const std::string& kind) {
  std::ifstream in(ZN_TEST_DATA_DIR "/windows-profile-and-files.jsonl");
  std::vector<RecordedLine> lines;
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty()) continue;
    auto data = nlohmann::json::parse(text);
    if (data.value("kind", "") == kind) lines.push_back({kind, data.value("name", ""), data});
  }
  return lines;
}

// Turns each byte into one wchar_t, so it matches the system's texts only when the recorded text
// is ASCII.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

void MakeRecordedFolder() {
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\t"));
  ASSERT_TRUE(windows_files::Write(kA, "first"));
  ASSERT_TRUE(windows_files::Write(kB, "second"));
  ASSERT_TRUE(os::CreateDirectoryW(kDir));
}

// An operation and what must hold afterwards, so that a reported success is
// also a real one and a failure leaves the folder alone.
struct Operation {
  // Returns success in the same way the called function does; check runs after the error
  // comparison, whatever run returned.
  std::function<bool()> run;
  // The default for cases where the failure alone is the recorded fact.
  std::function<void()> check = [] {};
};

const std::map<std::string, Operation>& Operations() {
  // Built once, on the first call, and shared by both lookups in the test.
  static const std::map<std::string, Operation> operations = {
      {"DeleteFile_missing", {[] { return os::DeleteFileW(kMissing); }}},
      {"DeleteFile_missing_folder", {[] { return os::DeleteFileW(kInMissingFolder); }}},
      {"DeleteFile_readonly",
       {[] {
          // The && short-circuits: if marking a.txt read-only fails, DeleteFileW is never called
          // and the error left is the attribute call's.
          return os::SetFileAttributesW(kA, os::kFileAttributeReadonly) && os::DeleteFileW(kA);
        },
        [] { EXPECT_EQ(windows_files::Read(kA), "first"); }}},
      {"DeleteFile_directory",
       {[] { return os::DeleteFileW(kDir); }, [] { EXPECT_TRUE(os::PathFileExistsW(kDir)); }}},
      {"MoveFile_onto_existing",
       {[] { return os::MoveFileW(kA, kB); },
        [] {
          EXPECT_EQ(windows_files::Read(kA), "first");
          EXPECT_EQ(windows_files::Read(kB), "second");
        }}},
      {"MoveFile_missing_source", {[] { return os::MoveFileW(kMissing, kFolder + L"c.txt"); }}},
      {"MoveFile_into_missing_folder",
       {[] { return os::MoveFileW(kA, kInMissingFolder); },
        [] { EXPECT_EQ(windows_files::Read(kA), "first"); }}},
      {"MoveFile_ok",
       {[] { return os::MoveFileW(kA, kFolder + L"c.txt"); },
        [] {
          EXPECT_FALSE(os::PathFileExistsW(kA));
          EXPECT_EQ(windows_files::Read(kFolder + L"c.txt"), "first");
        }}},
      {"CopyFile_overwrite",
       {[] { return os::CopyFileW(kA, kB, false); },
        [] {
          EXPECT_EQ(windows_files::Read(kA), "first");
          EXPECT_EQ(windows_files::Read(kB), "first");
        }}},
      {"CopyFile_missing_source", {[] { return os::CopyFileW(kMissing, kFolder + L"c.txt", false); }}},
      {"CreateDirectory_existing", {[] { return os::CreateDirectoryW(kDir); }}},
      {"CreateDirectory_missing_parent", {[] { return os::CreateDirectoryW(kFolder + L"nofolder\\sub"); }}},
      {"CreateDirectory_over_file",
       {[] { return os::CreateDirectoryW(kA); }, [] { EXPECT_EQ(windows_files::Read(kA), "first"); }}},
      {"RemoveDirectory_not_empty",
       {[] { return os::RemoveDirectoryW(L"C:\\t"); }, [] { EXPECT_TRUE(os::PathFileExistsW(kA)); }}},
      {"RemoveDirectory_missing", {[] { return os::RemoveDirectoryW(kFolder + L"nodir"); }}},
      {"SetFileAttributes_missing",
       {[] { return os::SetFileAttributesW(kMissing, os::kFileAttributeNormal); }}},
      {"wrename_onto_existing",
       {[] { return os::WRename(kA, kB); }, [] { EXPECT_EQ(windows_files::Read(kB), "second"); }}},
      {"wrename_missing", {[] { return os::WRename(kMissing, kFolder + L"c.txt"); }}},
      {"FindFirstFile_missing_folder",
       {[] {
          os::FindData data;
          // A null search marks failure and leaves the error for the test to compare.
          return os::FindFirstFileW(kFolder + L"nofolder\\*.*", data) != nullptr;
        }}},
      {"GetFileAttributes_missing",
       {[] { return os::GetFileAttributesW(kMissing) != os::kInvalidFileAttributes; }}},
  };
  return operations;
}

class RecordedFileOperationTest : public ::testing::TestWithParam<RecordedLine> {
 protected:
  // gtest builds a fixture for each test, so this member lives exactly as long as one case.
  TempDriveRoot m_drives;
};

TEST_P(RecordedFileOperationTest, GivesTheRecordedErrorAndText) {
  const RecordedLine& line = GetParam();
  const auto operation = Operations().find(line.name);
  // Checked before the folder is made, so a recorded name with no entry in Operations fails
  // without touching the disk.
  ASSERT_NE(operation, Operations().end()) << "no operation for the recorded case " << line.name;
  MakeRecordedFolder();

  const auto expectedError = line.data.at("error").get<uint32_t>();
  // Cleared first, so a success is accepted only when the operation itself leaves the last error
  // at success, not a value left by earlier calls.
  os::SetLastError(os::kErrorSuccess);
  const bool succeeded = operation->second.run();
  // A recorded error of zero demands true; any other number demands false.
  EXPECT_EQ(succeeded, expectedError == os::kErrorSuccess);
  EXPECT_EQ(os::GetLastError(), expectedError);
  // The recording gives the system's text of failures only.
  if (expectedError != os::kErrorSuccess) {
    EXPECT_EQ(os::FormatMessageFromSystem(os::GetLastError()), Widen(line.data.at("text").get<std::string>()));
  }
  // Runs even after a failed expectation, so the folder's state is still reported.
  operation->second.check();
}

// Recorded names become test names, so each must be unique and made only of letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Recorded, RecordedFileOperationTest, ::testing::ValuesIn(LoadRecorded("fileop")),
                         [](const auto& info) { return info.param.name; });

class RecordedSearchTest : public ::testing::TestWithParam<RecordedLine> {
 protected:
  TempDriveRoot m_drives;
};

TEST_P(RecordedSearchTest, ListsTheRecordedNamesInOrder) {
  MakeRecordedFolder();
  os::FindData data;
  // FindFirstFileW fills the first entry itself, hence the do-while below.
  auto search = os::FindFirstFileW(kFolder + L"*.*", data);
  ASSERT_NE(search, nullptr) << "last error " << os::GetLastError();
  std::wstring names;
  do {
    // Each name is followed by a bar: a.txt then dir gives "a.txt|dir|", the form the recording's
    // names take.
    names += data.name + L"|";
  } while (os::FindNextFileW(*search, data));
  // The listing must end with no-more-files and not with some other error.
  EXPECT_EQ(os::GetLastError(), os::kErrorNoMoreFiles);
  EXPECT_EQ(names, Widen(GetParam().data.at("names").get<std::string>()));
}

INSTANTIATE_TEST_SUITE_P(Recorded, RecordedSearchTest, ::testing::ValuesIn(LoadRecorded("search")),
                         [](const auto& info) { return info.param.name; });

TEST(RecordedFileOperations, TheRecordingIsPresent) {
  // An unreadable file would otherwise leave the cases above silently empty.
  EXPECT_FALSE(LoadRecorded("fileop").empty());
  EXPECT_FALSE(LoadRecorded("search").empty());
}

}  // namespace
