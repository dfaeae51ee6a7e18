// Conformance cases for files and folders, in terms of Windows paths and the
// os:: API only, so that every backend can be held to them.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/directory_search.h"
#include "platform/last_error.h"
#include "platform/processes.h"
#include "support/temp_drive_root.h"
#include "test_child_program.h"
#include "windows_file_helpers.h"

namespace {

using windows_files::Read;
using windows_files::Write;

// The fixture adds nothing to DriveRootTest except a short name for listing a folder's entries.
class FilesTest : public DriveRootTest {
 protected:
  static std::vector<std::wstring> Names(const std::wstring& folder) { return windows_files::Names(folder); }
};

// ---- attributes

struct AttributeCase {
  const char* label;
  uint32_t attributes;
};

class FileAttributesTest : public FilesTest, public ::testing::WithParamInterface<AttributeCase> {};

// Each bit set is read back through FileAttributesReadBack. Setting kFileAttributeNormal then
// clears them all.
TEST_P(FileAttributesTest, AreKeptAndNormalClearsThem) {
  const std::wstring file = L"C:\\f.txt";
  ASSERT_TRUE(Write(file, "x"));
  ASSERT_TRUE(os::SetFileAttributesW(file, GetParam().attributes));
  EXPECT_EQ(os::GetFileAttributesW(file), windows_files::FileAttributesReadBack(GetParam().attributes));
  ASSERT_TRUE(os::SetFileAttributesW(file, os::kFileAttributeNormal));
  EXPECT_EQ(os::GetFileAttributesW(file), windows_files::FileAttributesReadBack(os::kFileAttributeNormal));
  // The delete can only succeed because kFileAttributeNormal has already dropped any read-only
  // bit.
  EXPECT_TRUE(os::DeleteFileW(file));
}

INSTANTIATE_TEST_SUITE_P(
    Bits, FileAttributesTest,
    ::testing::Values(AttributeCase{"ReadOnly", os::kFileAttributeReadonly},
                      AttributeCase{"Hidden", os::kFileAttributeHidden},
                      AttributeCase{"HiddenSystemArchive",
                                    os::kFileAttributeHidden | os::kFileAttributeSystem | os::kFileAttributeArchive},
                      AttributeCase{"ReadOnlyArchive", os::kFileAttributeReadonly | os::kFileAttributeArchive}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FilesTest, FolderAttributesCarryTheDirectoryBit) {
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\folder"));
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\folder") & os::kFileAttributeDirectory, os::kFileAttributeDirectory);
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\folder", os::kFileAttributeHidden));
  // Setting Hidden on a folder keeps its directory bit. The check here is exact, with no read-back
  // mapping.
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\folder"), os::kFileAttributeDirectory | os::kFileAttributeHidden);
  // A read-only folder still takes new files.
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\folder", os::kFileAttributeReadonly));
  EXPECT_TRUE(Write(L"C:\\folder\\inside.txt", "x"));
}

// A missing name in an existing folder gives kErrorFileNotFound. A missing parent folder gives
// kErrorPathNotFound. A drive root counts as existing.
TEST_F(FilesTest, MissingEntriesReportFileOrPathNotFound) {
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\missing.txt"), os::kInvalidFileAttributes);
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\missing\\file.txt"), os::kInvalidFileAttributes);
  EXPECT_EQ(os::GetLastError(), os::kErrorPathNotFound);
  EXPECT_FALSE(os::PathFileExistsW(L"C:\\missing.txt"));
  EXPECT_TRUE(os::PathFileExistsW(L"C:\\"));
}

// ---- read-only files: every way of deleting or overwriting is refused

struct OverwriteCase {
  const char* label;
  // Each attempt tries to remove or overwrite readOnly, using other as the source where one is
  // needed, and returns whether it succeeded.
  std::function<bool(const std::wstring& readOnly, const std::wstring& other)> attempt;
  // Wine renames over a read-only target (its Unix rename ignores the
  // target's permissions), where Windows refuses.
  bool wineReplaces = false;
};

class ReadOnlyFileTest : public FilesTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(ReadOnlyFileTest, RefusesWithAccessDeniedAndKeepsTheBytes) {
  const std::wstring readOnly = L"C:\\ro.txt";
  const std::wstring other = L"C:\\other.txt";
  ASSERT_TRUE(Write(readOnly, "kept"));
  ASSERT_TRUE(Write(other, "new bytes"));
  ASSERT_TRUE(os::SetFileAttributesW(readOnly, os::kFileAttributeReadonly));
  if (GetParam().wineReplaces && RunsUnderWine()) GTEST_SKIP() << "Wine replaces a read-only file by a move";

  // The error is cleared first, so a stale access-denied cannot pass the check.
  os::SetLastError(os::kErrorSuccess);
  EXPECT_FALSE(GetParam().attempt(readOnly, other));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_EQ(Read(readOnly), "kept");

  // Once the attribute is cleared the same step goes through.
  ASSERT_TRUE(os::SetFileAttributesW(readOnly, os::kFileAttributeNormal));
  // The same attempt succeeds once the attribute is cleared, which shows the earlier refusal came
  // from the read-only bit alone.
  EXPECT_TRUE(GetParam().attempt(readOnly, other)) << "last error " << os::GetLastError();
}

// The stream is closed at once. The result only tells whether the mode was allowed, and "r+b"
// counts as opening for writing too.
bool OpenForWriting(const std::wstring& path, const wchar_t* mode) {
  std::FILE* file = os::WFOpen(path, mode);
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

INSTANTIATE_TEST_SUITE_P(
    Attempts, ReadOnlyFileTest,
    ::testing::Values(
        OverwriteCase{"DeleteFile", [](const auto& ro, const auto&) { return os::DeleteFileW(ro); }},
        OverwriteCase{"CopyOnto", [](const auto& ro, const auto& other) { return os::CopyFileW(other, ro, false); }},
        OverwriteCase{"MoveReplacing",
                      [](const auto& ro, const auto& other) { return os::MoveFileReplaceW(other, ro); }, true},
        OverwriteCase{"MoveExReplaceExisting",
                      [](const auto& ro, const auto& other) {
                        return os::MoveFileExW(other, ro, os::kMoveFileReplaceExisting);
                      },
                      true},
        OverwriteCase{"OpenWb", [](const auto& ro, const auto&) { return OpenForWriting(ro, L"wb"); }},
        OverwriteCase{"OpenAppend", [](const auto& ro, const auto&) { return OpenForWriting(ro, L"a"); }},
        OverwriteCase{"OpenReadPlus", [](const auto& ro, const auto&) { return OpenForWriting(ro, L"r+b"); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Read-only blocks neither reading nor renaming, and the attribute travels with the renamed file.
TEST_F(FilesTest, ReadOnlyFileCanBeReadAndRenamed) {
  ASSERT_TRUE(Write(L"C:\\ro.txt", "kept"));
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\ro.txt", os::kFileAttributeReadonly));
  EXPECT_EQ(Read(L"C:\\ro.txt"), "kept");
  ASSERT_TRUE(os::MoveFileW(L"C:\\ro.txt", L"C:\\renamed.txt"));
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\renamed.txt"), windows_files::FileAttributesReadBack(os::kFileAttributeReadonly));
}

// ---- moves

TEST_F(FilesTest, MoveFolderWithItsContentsOnOneDrive) {
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\from"));
  ASSERT_TRUE(Write(L"C:\\from\\inner.txt", "inner"));
  // A folder moves with its contents within one drive.
  ASSERT_TRUE(os::MoveFileW(L"C:\\from", L"C:\\to"));
  EXPECT_FALSE(os::PathFileExistsW(L"C:\\from"));
  EXPECT_EQ(Read(L"C:\\to\\inner.txt"), "inner");
}

TEST_F(FilesTest, MoveReplacingOverwritesAFileButNotAFolder) {
  ASSERT_TRUE(Write(L"C:\\a.txt", "a"));
  ASSERT_TRUE(Write(L"C:\\b.txt", "b"));
  ASSERT_TRUE(os::MoveFileReplaceW(L"C:\\a.txt", L"C:\\b.txt"));
  EXPECT_FALSE(os::PathFileExistsW(L"C:\\a.txt"));
  EXPECT_EQ(Read(L"C:\\b.txt"), "a");

  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\folder"));
  // Replacing applies to files only. A folder target is refused with kErrorAccessDenied, and the
  // source keeps its bytes.
  EXPECT_FALSE(os::MoveFileReplaceW(L"C:\\b.txt", L"C:\\folder"));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_EQ(Read(L"C:\\b.txt"), "a");
}

// A move that changes only letter case must succeed. The old spelling still reads the file,
// because names match without regard to case.
TEST_F(FilesTest, MoveChangingOnlyLetterCaseRenames) {
  ASSERT_TRUE(Write(L"C:\\name.txt", "x"));
  ASSERT_TRUE(os::MoveFileW(L"C:\\name.txt", L"C:\\NAME.TXT")) << "last error " << os::GetLastError();
  // Wine finds the target to be the source itself and leaves the old spelling.
  EXPECT_EQ(Names(L"C:"), std::vector<std::wstring>{RunsUnderWine() ? L"name.txt" : L"NAME.TXT"});
  EXPECT_EQ(Read(L"C:\\name.txt"), "x");
}

class CrossDriveMoveTest : public FilesTest {
 protected:
  // Each cross-drive case gets D: as a second drive beside C:.
  void SetUp() override { windows_files::AddDrive(m_drives, 'd'); }
};

TEST_F(CrossDriveMoveTest, FileIsCopiedWithItsAttributesAndRemoved) {
  // Wine deletes the original of such a move as DeleteFileW would, which a
  // read-only file refuses (error 5, the copy left on D:); the case moves a
  // hidden file there.
  const uint32_t attributes = RunsUnderWine() ? os::kFileAttributeHidden
                                              : os::kFileAttributeReadonly | os::kFileAttributeHidden;
  ASSERT_TRUE(Write(L"C:\\a.txt", "payload"));
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\a.txt", attributes));
  // Across drives the file is copied and then removed. Its attributes go with it, as the checks
  // below show.
  ASSERT_TRUE(os::MoveFileW(L"C:\\a.txt", L"D:\\b.txt")) << "last error " << os::GetLastError();
  EXPECT_FALSE(os::PathFileExistsW(L"C:\\a.txt"));
  EXPECT_EQ(Read(L"D:\\b.txt"), "payload");
  EXPECT_EQ(os::GetFileAttributesW(L"D:\\b.txt"), windows_files::FileAttributesReadBack(attributes));
}

TEST_F(CrossDriveMoveTest, FolderIsRefusedAndStays) {
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\folder"));
  ASSERT_TRUE(Write(L"C:\\folder\\inner.txt", "inner"));
  EXPECT_FALSE(os::MoveFileW(L"C:\\folder", L"D:\\folder"));
  // Wine refuses with 5 (access denied) where this backend says 17.
  EXPECT_EQ(os::GetLastError(), RunsUnderWine() ? os::kErrorAccessDenied : os::kErrorNotSameDevice);
  EXPECT_EQ(Read(L"C:\\folder\\inner.txt"), "inner");
  EXPECT_FALSE(os::PathFileExistsW(L"D:\\folder"));
}

TEST_F(CrossDriveMoveTest, ExistingTargetIsKeptUnlessReplacing) {
  ASSERT_TRUE(Write(L"C:\\a.txt", "new"));
  ASSERT_TRUE(Write(L"D:\\a.txt", "old"));
  // Without replacing, an existing target refuses the move with kErrorAlreadyExists, even when it
  // is spelled in another case.
  EXPECT_FALSE(os::MoveFileW(L"C:\\a.txt", L"D:\\A.TXT"));
  EXPECT_EQ(os::GetLastError(), os::kErrorAlreadyExists);
  EXPECT_EQ(Read(L"D:\\a.txt"), "old");

  // A replacing move across drives overwrites the target and removes the source.
  ASSERT_TRUE(os::MoveFileReplaceW(L"C:\\a.txt", L"D:\\a.txt"));
  EXPECT_EQ(Read(L"D:\\a.txt"), "new");
  EXPECT_FALSE(os::PathFileExistsW(L"C:\\a.txt"));
}

// ---- MoveFileExW: what each flag allows, on one drive and across drives

struct MoveExCase {
  const char* label;
  const wchar_t* to;    // C:\a.txt is moved there
  bool targetExists;    // `to` holds "old" before the move
  uint32_t flags;
  // For example, moving to D:\b.txt with flags 0 expects kErrorNotSameDevice.
  uint32_t error;       // 0: the move succeeds
};

// Gives test output the case label instead of the raw bytes of the structure.
void PrintTo(const MoveExCase& c, std::ostream* out) { *out << c.label; }

class MoveFileExTest : public FilesTest, public ::testing::WithParamInterface<MoveExCase> {
 protected:
  void SetUp() override { windows_files::AddDrive(m_drives, 'd'); }
};

TEST_P(MoveFileExTest, MovesReplacesOrRefusesAsTheFlagsSay) {
  const MoveExCase& c = GetParam();
  ASSERT_TRUE(Write(L"C:\\a.txt", "new"));
  if (c.targetExists) {
    ASSERT_TRUE(Write(c.to, "old"));
  }

  // The error is cleared so a failure cannot be matched by an older error.
  os::SetLastError(os::kErrorSuccess);
  const bool moved = os::MoveFileExW(L"C:\\a.txt", c.to, c.flags);
  if (c.error == 0) {
    ASSERT_TRUE(moved) << "last error " << os::GetLastError();
    EXPECT_EQ(Read(c.to), "new");
    EXPECT_FALSE(os::PathFileExistsW(L"C:\\a.txt"));
  } else {
    EXPECT_FALSE(moved);
    EXPECT_EQ(os::GetLastError(), c.error);
    EXPECT_EQ(Read(L"C:\\a.txt"), "new");
    // Read gives nullopt for a missing file. A failed move must therefore leave an existing target
    // as "old" and must not create a new one.
    EXPECT_EQ(Read(c.to), c.targetExists ? std::optional<std::string>("old") : std::nullopt);
  }
}

constexpr uint32_t kReplace = os::kMoveFileReplaceExisting;
constexpr uint32_t kCopy = os::kMoveFileCopyAllowed;

// Across drives, kCopy is what allows the move at all, and kReplace alone is not enough. With
// kCopy, an existing target still needs kReplace.
INSTANTIATE_TEST_SUITE_P(
    Flags, MoveFileExTest,
    ::testing::Values(MoveExCase{"SameDriveToAFreeName", L"C:\\b.txt", false, 0, 0},
                      MoveExCase{"SameDriveExistingWithoutReplace", L"C:\\b.txt", true, 0, os::kErrorAlreadyExists},
                      MoveExCase{"SameDriveExistingReplaced", L"C:\\b.txt", true, kReplace, 0},
                      MoveExCase{"SameDriveExistingInOtherCase", L"C:\\B.TXT", true, kReplace, 0},
                      MoveExCase{"OtherDriveWithoutCopy", L"D:\\b.txt", false, 0, os::kErrorNotSameDevice},
                      MoveExCase{"OtherDriveReplaceWithoutCopy", L"D:\\b.txt", true, kReplace,
                                 os::kErrorNotSameDevice},
                      MoveExCase{"OtherDriveCopyAllowed", L"D:\\b.txt", false, kCopy, 0},
                      MoveExCase{"OtherDriveCopyAllowedExisting", L"D:\\b.txt", true, kCopy, os::kErrorAlreadyExists},
                      MoveExCase{"OtherDriveCopyAndReplace", L"D:\\b.txt", true, kReplace | kCopy, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FilesTest, MoveExReplacingNeverTakesAFoldersPlace) {
  ASSERT_TRUE(Write(L"C:\\a.txt", "a"));
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\folder"));
  // Even with kMoveFileReplaceExisting, a file never replaces a folder. The refusal gives
  // kErrorAccessDenied and both entries stay.
  EXPECT_FALSE(os::MoveFileExW(L"C:\\a.txt", L"C:\\folder", os::kMoveFileReplaceExisting));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_EQ(Read(L"C:\\a.txt"), "a");
  EXPECT_TRUE(os::PathFileExistsW(L"C:\\folder"));
}

// A reader that opens the target over and over while it is replaced again and
// again never finds it missing (an open may find it busy while it is being
// replaced: a sharing violation): the replacement is one step. Windows refuses
// to replace a file that another handle holds open without delete sharing
// (the C runtime opens files so) with error 5 or 32; such a move is tried
// again. (This backend's emulation does not refuse it.)
TEST_F(FilesTest, MoveExReplacingLeavesNoInstantWithoutTheTarget) {
  const std::wstring target = L"C:\\launch.exe";
  ASSERT_TRUE(Write(target, "version 0"));
  // These counters are shared with the reader thread, so they are atomic.
  std::atomic<bool> stop{false};
  std::atomic<int> opened{0};
  std::atomic<int> missing{0};
  std::atomic<int> busy{0};
  std::thread reader;
  // An ASSERT returns early from the test body. Without this guard the reader would still be
  // joinable when it is destroyed, and std::terminate would run.
  struct StopsTheReader {
    std::atomic<bool>& m_stop;
    std::thread& m_reader;
    ~StopsTheReader() {
      m_stop = true;
      if (m_reader.joinable()) m_reader.join();
    }
  } stopsTheReader{stop, reader};
  reader = std::thread([&] {
    while (!stop) {
      std::FILE* file = os::WFOpen(target, L"rb");
      if (file == nullptr) {
        // A sharing violation counts as busy. Any other failure to open counts as missing, and
        // missing must stay at zero.
        ++(os::GetLastError() == os::kErrorSharingViolation ? busy : missing);
      } else {
        ++opened;
        std::fclose(file);
      }
    }
  });
  for (int round = 1; round <= 300; ++round) {
    const std::wstring next = L"C:\\next.exe";
    ASSERT_TRUE(Write(next, "version " + std::to_string(round)));
    bool moved = false;
    // Each round gets up to 2000 attempts, one millisecond apart. Only access-denied and
    // sharing-violation failures are tried again. Any other error stops at once so the ASSERT
    // below reports it.
    for (int attempt = 0; attempt < 2000 && !moved; ++attempt) {
      moved = os::MoveFileExW(next, target, os::kMoveFileReplaceExisting);
      const uint32_t error = os::GetLastError();
      if (!moved && error != os::kErrorAccessDenied && error != os::kErrorSharingViolation) break;
      if (!moved) os::Sleep(1);
    }
    ASSERT_TRUE(moved) << "last error " << os::GetLastError();
  }
  // On the normal path the reader is stopped and joined here, so the guard's destructor finds it
  // no longer joinable.
  stop = true;
  reader.join();
  EXPECT_EQ(missing.load(), 0) << "opened " << opened.load() << " times, busy " << busy.load() << " times";
  EXPECT_GT(opened.load(), 0);
  // The last round wrote "version 300", so every replacement reached the target.
  EXPECT_EQ(Read(target), "version 300");
}

// The image of a running program cannot be replaced, though it can be renamed.
TEST_F(FilesTest, MoveExReplacingARunningProgramIsRefused) {
  const std::wstring image = L"C:\\Game\\zn.exe";
  const auto program = test_child::Install(m_drives, image);
  // The child is terminated on every way out of the test. An id of 0 means it never started, and
  // then nothing is terminated.
  struct EndsTheProgram {
    uint32_t m_id;
    ~EndsTheProgram() {
      if (m_id != 0) os::TerminateProcess(m_id, 1);
    }
  } const started{os::ShellExecuteOpenWithId(image, L"--sleep")};
  ASSERT_NE(started.m_id, 0u) << "last error " << os::GetLastError();
  // The child must have recorded its arguments before the move is tried, so its image is in use by
  // then.
  ASSERT_TRUE(test_child::RecordedArguments(program).has_value());
  // The bytes of the running image are kept so the failed replace can be shown to leave them
  // unchanged.
  const std::optional<std::string> running = Read(image);
  ASSERT_TRUE(Write(L"C:\\Game\\new.exe", "new"));

  EXPECT_FALSE(os::MoveFileExW(L"C:\\Game\\new.exe", image, os::kMoveFileReplaceExisting));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_EQ(Read(image), running);
  EXPECT_EQ(Read(L"C:\\Game\\new.exe"), "new");
  // Renaming the running image itself is allowed with flags 0.
  EXPECT_TRUE(os::MoveFileExW(image, L"C:\\Game\\zn.old", 0)) << "last error " << os::GetLastError();
  }

// ---- copies

TEST_F(FilesTest, CopyFailIfExistsKeepsTheTarget) {
  ASSERT_TRUE(Write(L"C:\\a.txt", "a"));
  ASSERT_TRUE(Write(L"C:\\b.txt", "b"));
  // With true as the third argument the copy fails on an existing target with kErrorFileExists,
  // and the target keeps its bytes.
  EXPECT_FALSE(os::CopyFileW(L"C:\\a.txt", L"C:\\b.txt", true));
  EXPECT_EQ(os::GetLastError(), os::kErrorFileExists);
  EXPECT_EQ(Read(L"C:\\b.txt"), "b");
  ASSERT_TRUE(os::CopyFileW(L"C:\\a.txt", L"C:\\c.txt", true));
  EXPECT_EQ(Read(L"C:\\c.txt"), "a");
}

TEST_F(FilesTest, CopyKeepsLastWriteTimeAndReadOnly) {
  ASSERT_TRUE(Write(L"C:\\a.txt", "a"));
  os::FileTimes times;
  times.lastWrite = 130'000'000'000'000'000ULL;  // 2012-12-15, whole seconds
  ASSERT_TRUE(os::SetFileTime(L"C:\\a.txt", times));
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\a.txt", os::kFileAttributeReadonly));
  // The copy keeps the last write time and the read-only bit. The time is whole seconds, so a
  // coarser file system still keeps it exactly.
  ASSERT_TRUE(os::CopyFileW(L"C:\\a.txt", L"C:\\b.txt", false));
  os::FileTimes copied;
  ASSERT_TRUE(os::GetFileTime(L"C:\\b.txt", copied));
  EXPECT_EQ(copied.lastWrite, times.lastWrite);
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\b.txt"), windows_files::FileAttributesReadBack(os::kFileAttributeReadonly));
}

TEST_F(FilesTest, CopyOntoItselfOrOfAFolderFails) {
  ASSERT_TRUE(Write(L"C:\\a.txt", "a"));
  // A copy onto the same file spelled in another case fails with kErrorSharingViolation and leaves
  // the file intact.
  EXPECT_FALSE(os::CopyFileW(L"C:\\a.txt", L"C:\\A.txt", false));
  EXPECT_EQ(os::GetLastError(), os::kErrorSharingViolation);
  EXPECT_EQ(Read(L"C:\\a.txt"), "a");

  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\folder"));
  EXPECT_FALSE(os::CopyFileW(L"C:\\folder", L"C:\\copy", false));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
}

// ---- folders

TEST_F(FilesTest, RemoveDirectoryTakesOnlyEmptyFolders) {
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\folder"));
  ASSERT_TRUE(Write(L"C:\\file.txt", "x"));
  // RemoveDirectoryW refuses a file with kErrorDirectory.
  EXPECT_FALSE(os::RemoveDirectoryW(L"C:\\file.txt"));
  EXPECT_EQ(os::GetLastError(), os::kErrorDirectory);
  EXPECT_TRUE(os::RemoveDirectoryW(L"C:\\folder"));
  EXPECT_FALSE(os::PathFileExistsW(L"C:\\folder"));
}

// ---- C runtime streams

struct OpenCase {
  const char* label;
  const wchar_t* mode;
  // For example, "r" on a missing file expects kErrorFileNotFound.
  uint32_t missingFileError;   // 0: the mode creates the file
};

class WFOpenTest : public FilesTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(WFOpenTest, OpensExistingAndMissingFilesAsTheModeSays) {
  ASSERT_TRUE(Write(L"C:\\existing.txt", "abc"));
  std::FILE* existing = os::WFOpen(L"C:\\existing.txt", GetParam().mode);
  ASSERT_NE(existing, nullptr) << "last error " << os::GetLastError();
  std::fclose(existing);

  std::FILE* missing = os::WFOpen(L"C:\\new.txt", GetParam().mode);
  if (GetParam().missingFileError == 0) {
    ASSERT_NE(missing, nullptr);
    std::fclose(missing);
    EXPECT_TRUE(os::PathFileExistsW(L"C:\\new.txt"));
  } else {
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(os::GetLastError(), GetParam().missingFileError);
  }
  // A missing folder gives kErrorPathNotFound in every mode, including modes that create files.
  EXPECT_EQ(os::WFOpen(L"C:\\no folder\\new.txt", GetParam().mode), nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorPathNotFound);
}

INSTANTIATE_TEST_SUITE_P(Modes, WFOpenTest,
                         ::testing::Values(OpenCase{"r", L"r", os::kErrorFileNotFound},
                                           OpenCase{"rb", L"rb", os::kErrorFileNotFound},
                                           OpenCase{"rtPlus", L"r+t", os::kErrorFileNotFound},
                                           OpenCase{"w", L"w", 0}, OpenCase{"wb", L"wb", 0},
                                           OpenCase{"abPlus", L"ab+", 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// In "ab" mode writing starts at the end, so "one" plus "two" reads back as "onetwo".
TEST_F(FilesTest, WFOpenAppendsAndRefusesFolders) {
  ASSERT_TRUE(Write(L"C:\\log.txt", "one"));
  std::FILE* file = os::WFOpen(L"C:\\log.txt", L"ab");
  ASSERT_NE(file, nullptr);
  std::fputs("two", file);
  std::fclose(file);
  EXPECT_EQ(Read(L"C:\\log.txt"), "onetwo");

  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\folder"));
  // A folder cannot be opened as a stream. The refusal gives kErrorAccessDenied.
  EXPECT_EQ(os::WFOpen(L"C:\\folder", L"rb"), nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
}

// ---- 64-bit stream positions

// Positions just past the limits of a signed and an unsigned 32-bit offset,
// and well beyond them. The file is sparse where the file system allows;
// where it refuses the size the case is skipped.
class LargeOffsetTest : public FilesTest, public ::testing::WithParamInterface<int64_t> {};

// The offsets are 2^31 (2147483648), 2^32+1 (4294967297) and 5·2^30 (5368709120).
TEST_P(LargeOffsetTest, SeekAndTellReachPastTheOffsetLimit) {
  const int64_t offset = GetParam();
  std::FILE* file = os::WFOpen(L"C:\\sparse.bin", L"wb+");
  ASSERT_NE(file, nullptr);
  // A seek past the end of a new file succeeds, and the position is reported before anything is
  // written.
  ASSERT_EQ(os::FSeekI64(file, offset, SEEK_SET), 0);
  EXPECT_EQ(os::FTellI64(file), offset);
  // Both the write and the flush must succeed, because a file system that refuses the size may
  // only fail when the buffer is flushed.
  const bool written = std::fwrite("end", 1, 3, file) == 3 && std::fflush(file) == 0;
  if (!written) {
    std::fclose(file);
    GTEST_SKIP() << "the file system takes no file of " << offset + 3 << " bytes";
  }
  EXPECT_EQ(os::FTellI64(file), offset + 3);
  EXPECT_EQ(os::GetFileSize(L"C:\\sparse.bin"), offset + 3);

  // Seeking 3 bytes back from the end lands on the offset where "end" was written.
  ASSERT_EQ(os::FSeekI64(file, -3, SEEK_END), 0);
  EXPECT_EQ(os::FTellI64(file), offset);
  char tail[4] = {};
  EXPECT_EQ(std::fread(tail, 1, 3, file), 3u);
  EXPECT_STREQ(tail, "end");

  ASSERT_EQ(os::FSeekI64(file, 1, SEEK_SET), 0);
  // Relative seeks work too: 1 + (offset − 1) lands on the offset, and −offset then returns to 0.
  ASSERT_EQ(os::FSeekI64(file, offset - 1, SEEK_CUR), 0);
  EXPECT_EQ(os::FTellI64(file), offset);
  ASSERT_EQ(os::FSeekI64(file, -offset, SEEK_CUR), 0);
  EXPECT_EQ(os::FTellI64(file), 0);

  // Before the start is no position; the stream stays where it was.
  EXPECT_NE(os::FSeekI64(file, -1, SEEK_SET), 0);
  // The seek before the start must fail and leave the position at 0.
  EXPECT_EQ(os::FTellI64(file), 0);
  std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Offsets, LargeOffsetTest,
                         ::testing::Values(int64_t{1} << 31, (int64_t{1} << 32) + 1,
                                           int64_t{5} << 30));

// ---- size and times

TEST_F(FilesTest, FileSizeOfFilesAndMissingOnes) {
  // The explicit length keeps the embedded NUL bytes, giving a file of exactly five bytes.
  ASSERT_TRUE(Write(L"C:\\five.bin", std::string("\0\1\2\3\4", 5)));
  EXPECT_EQ(os::GetFileSize(L"C:\\five.bin"), 5);
  // A missing file has size −1 and sets kErrorFileNotFound.
  EXPECT_EQ(os::GetFileSize(L"C:\\missing.bin"), -1);
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);
}

TEST_F(FilesTest, FileTimesRoundTripAndZeroLeavesATimeAlone) {
  ASSERT_TRUE(Write(L"C:\\t.txt", "x"));
  os::FileTimes set;
  set.creation = 125'000'000'000'000'000ULL;
  set.lastAccess = 128'000'000'000'000'000ULL;
  set.lastWrite = 129'000'000'000'000'000ULL;
  ASSERT_TRUE(os::SetFileTime(L"C:\\t.txt", set));
  os::FileTimes got;
  ASSERT_TRUE(os::GetFileTime(L"C:\\t.txt", got));
  // Wine cannot set a creation time (a Unix file system keeps none that can
  // be set); it reports one of the other times instead.
  const bool creationKept = !RunsUnderWine();
  if (creationKept) {
    EXPECT_EQ(got.creation, set.creation);
  }
  EXPECT_EQ(got.lastAccess, set.lastAccess);
  EXPECT_EQ(got.lastWrite, set.lastWrite);

  os::FileTimes onlyWrite;
  // Only lastWrite is set here. The other fields stay at their default, which must leave the
  // stored creation and last access times unchanged.
  onlyWrite.lastWrite = 131'000'000'000'000'000ULL;
  ASSERT_TRUE(os::SetFileTime(L"C:\\t.txt", onlyWrite));
  ASSERT_TRUE(os::GetFileTime(L"C:\\t.txt", got));
  if (creationKept) {
    EXPECT_EQ(got.creation, set.creation);
  }
  EXPECT_EQ(got.lastAccess, set.lastAccess);
  EXPECT_EQ(got.lastWrite, onlyWrite.lastWrite);

  // A missing file fails with kErrorFileNotFound.
  EXPECT_FALSE(os::GetFileTime(L"C:\\missing.txt", got));
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);
}

// ---- letter case

TEST_F(FilesTest, NamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\Game Folder"));
  ASSERT_TRUE(Write(L"C:\\Game Folder\\Data.Bin", "data"));
  EXPECT_EQ(Read(L"c:\\GAME FOLDER\\data.bin"), "data");
  EXPECT_EQ(os::GetFileSize(L"C:\\game folder\\DATA.BIN"), 4);

  // A new file in a folder named in another case goes into that folder.
  ASSERT_TRUE(Write(L"C:\\GAME FOLDER\\new.txt", "n"));
  // Writing through "GAME FOLDER" went into the existing folder instead of creating a second one.
  EXPECT_EQ(Names(L"C:"), std::vector<std::wstring>{L"Game Folder"});
  EXPECT_EQ(Names(L"C:\\Game Folder"), (std::vector<std::wstring>{L"Data.Bin", L"new.txt"}));

  // A folder name that differs only in case counts as existing, so the create fails with
  // kErrorAlreadyExists.
  EXPECT_FALSE(os::CreateDirectoryW(L"C:\\GAME folder"));
  EXPECT_EQ(os::GetLastError(), os::kErrorAlreadyExists);
  EXPECT_TRUE(os::DeleteFileW(L"C:\\game folder\\data.BIN"));
  EXPECT_EQ(Names(L"C:\\Game Folder"), std::vector<std::wstring>{L"new.txt"});
}

TEST_F(FilesTest, NonAsciiNamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(Write(L"C:\\\u00c9t\u00e9.txt", "summer"));  // "Été.txt"
  // Case folding also covers non-ASCII letters: É and é name the same file.
  EXPECT_EQ(Read(L"C:\\\u00e9T\u00c9.TXT"), "summer");
}

}  // namespace
