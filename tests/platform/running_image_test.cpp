// The image file of a running program is protected as on Windows: it cannot
// be deleted or overwritten while the program runs, but it can be renamed on
// its drive. The program is a copy of sleep(1) started with fork/exec.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/files.h"
#include "platform/last_error.h"
#include "support/temp_drive_root.h"
#include "windows_file_helpers.h"

namespace {

constexpr wchar_t kImage[] = L"C:\\x.exe";

class RunningImageTest : public DriveRootTest {
 protected:
  void SetUp() override {
    const std::filesystem::path image = m_drives.Native(kImage);
    std::filesystem::copy_file("/bin/sleep", image);
    m_child = ::fork();
    ASSERT_GE(m_child, 0);
    if (m_child == 0) {
      ::execl(image.c_str(), "x.exe", "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_TRUE(WaitForImage(image)) << "the copied program did not start";
  }

  void TearDown() override {
    if (m_child > 0) {
      ::kill(m_child, SIGKILL);
      ::waitpid(m_child, nullptr, 0);
    }
  }

  void StopProgram() {
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, nullptr, 0);
    m_child = -1;
  }

 private:
  // exec replaces the child's image a moment after fork returns.
  bool WaitForImage(const std::filesystem::path& image) const {
    struct stat expected {};
    if (::stat(image.c_str(), &expected) != 0) return false;
    const std::string exe = "/proc/" + std::to_string(m_child) + "/exe";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      struct stat running {};
      if (::stat(exe.c_str(), &running) == 0 && running.st_ino == expected.st_ino &&
          running.st_dev == expected.st_dev) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  pid_t m_child = -1;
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
  EXPECT_FALSE(os::PathFileExistsW(L"D:\\x.exe"));
}

TEST_F(RunningImageTest, IsAnOrdinaryFileOnceTheProgramEnds) {
  StopProgram();
  EXPECT_TRUE(windows_files::Write(kImage, "replaced"));
  EXPECT_TRUE(os::DeleteFileW(kImage)) << "last error " << os::GetLastError();
}

}  // namespace
