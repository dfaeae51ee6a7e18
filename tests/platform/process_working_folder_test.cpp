// The working folder given to ShellExecuteOpenWithId (lpDirectory): the
// started program runs there, and a folder that does not exist fails the start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/last_error.h"
#include "platform/processes.h"
#include "support/temp_drive_root.h"
#include "support/wine.h"
#include "test_child_program.h"

namespace {

class WorkingFolderTest : public DriveRootTest {
 protected:
  // The stand-in program, which records its current folder next to itself.
  std::filesystem::path InstallFolderRecorder(const std::wstring& windowsPath) {
    return test_child::Install(m_drives, windowsPath).native() + std::filesystem::path(".cwd").native();
  }
  static std::string WaitAndRead(const std::filesystem::path& file) {
    test_child::WaitUntil([&] { return std::filesystem::exists(file); });
    return ReadFileBytes(file);
  }
};

TEST_F(WorkingFolderTest, ProgramRunsInTheGivenFolder) {
  const auto recorded = InstallFolderRecorder(L"C:\\Game\\zn.exe");
  std::filesystem::create_directories(m_drives.Native(L"D:\\Work"));
  ASSERT_NE(os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L"", L"D:\\Work\\"), 0u)
      << "last error " << os::GetLastError();
  EXPECT_EQ(WaitAndRead(recorded), m_drives.Native(L"D:\\Work").string() + "\n");
}

TEST_F(WorkingFolderTest, NoFolderKeepsTheStartersFolder) {
  const auto recorded = InstallFolderRecorder(L"C:\\Game\\zn.exe");
  ASSERT_NE(os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L""), 0u)
      << "last error " << os::GetLastError();
  EXPECT_EQ(WaitAndRead(recorded), std::filesystem::current_path().string() + "\n");
}

TEST_F(WorkingFolderTest, MissingFolderFailsTheStart) {
  const auto recorded = InstallFolderRecorder(L"C:\\Game\\zn.exe");
  if (RunsUnderWine()) {
    // Wine's shell starts the program in another folder instead (and hands
    // back no process); Windows refuses the start.
    GTEST_SKIP() << "Wine starts the program despite the missing folder";
  }
  EXPECT_EQ(os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L"", L"D:\\Missing\\"), 0u);
  EXPECT_EQ(os::GetLastError(), os::kErrorDirectory);
  EXPECT_FALSE(std::filesystem::exists(recorded));
}

}  // namespace
