// The image file of a running program is protected as on Windows: it cannot
// be deleted or overwritten while the program runs, but it can be renamed on
// its drive. The program is a copy of the stand-in program, started and
// ended through the os:: API, so the cases hold every backend to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/processes.h"
#include "support/temp_drive_root.h"
#include "support/wine.h"
#include "test_child_program.h"
#include "windows_file_helpers.h"

namespace {

constexpr wchar_t kImage[] = L"C:\\x.exe";

class RunningImageTest : public DriveRootTest {
 protected:
  void SetUp() override {
    const std::filesystem::path image = test_child::Install(m_drives, kImage);
    m_processId = os::ShellExecuteOpenWithId(kImage, L"--sleep");
    ASSERT_NE(m_processId, 0u) << "last error " << os::GetLastError();
    // The program records its arguments once it runs.
    ASSERT_TRUE(test_child::RecordedArguments(image)) << "the copied program did not start";
  }

  void TearDown() override { StopProgram(); }

  // Ends the program and waits until the system no longer lists it.
  void StopProgram() {
    if (m_processId == 0) return;
    os::TerminateProcess(m_processId, 1);
    const uint32_t id = m_processId;
    EXPECT_TRUE(test_child::WaitUntil([id] {
      const auto processes = os::SnapshotProcesses();
      return std::none_of(processes.begin(), processes.end(),
                          [id](const os::ProcessEntry& entry) { return entry.processId == id; });
    }));
    m_processId = 0;
  }

 private:
  uint32_t m_processId = 0;
};

TEST_F(RunningImageTest, CannotBeDeletedOrOverwritten) {
  ASSERT_TRUE(windows_files::Write(L"C:\\other.exe", "other"));
  const int64_t size = os::GetFileSize(kImage);

  EXPECT_FALSE(os::DeleteFileW(kImage));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_EQ(os::WFOpen(kImage, L"wb"), nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorSharingViolation);
  EXPECT_FALSE(os::CopyFileW(L"C:\\other.exe", kImage, false));
  EXPECT_EQ(os::GetLastError(), os::kErrorSharingViolation);
  EXPECT_FALSE(os::MoveFileReplaceW(L"C:\\other.exe", kImage));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_EQ(os::GetFileSize(kImage), size);

  std::FILE* reading = os::WFOpen(kImage, L"rb");
  EXPECT_NE(reading, nullptr);
  if (reading != nullptr) std::fclose(reading);
}

TEST_F(RunningImageTest, CanBeRenamedOnItsDriveButNotMovedAway) {
  ASSERT_TRUE(os::MoveFileW(kImage, L"C:\\x.old")) << "last error " << os::GetLastError();
  // Still the running program under its new name.
  EXPECT_FALSE(os::DeleteFileW(L"C:\\x.old"));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);

  windows_files::AddDrive(m_drives, 'd');
  EXPECT_FALSE(os::MoveFileW(L"C:\\x.old", L"D:\\x.exe"));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_TRUE(os::PathFileExistsW(L"C:\\x.old"));
  // Wine copies first and leaves the copy when the original cannot go.
  if (!RunsUnderWine()) {
    EXPECT_FALSE(os::PathFileExistsW(L"D:\\x.exe"));
  }
}

TEST_F(RunningImageTest, IsAnOrdinaryFileOnceTheProgramEnds) {
  StopProgram();
  EXPECT_TRUE(windows_files::Write(kImage, "replaced"));
  EXPECT_TRUE(os::DeleteFileW(kImage)) << "last error " << os::GetLastError();
}

}  // namespace
