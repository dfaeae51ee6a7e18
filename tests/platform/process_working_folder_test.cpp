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

namespace {

class WorkingFolderTest : public DriveRootTest {
 protected:
  // A program that records its current folder next to itself.
  std::filesystem::path InstallFolderRecorder(const std::wstring& windowsPath) {
    const std::filesystem::path native = m_drives.Native(windowsPath);
    std::filesystem::create_directories(native.parent_path());
    WriteFileBytes(native, "#!/bin/sh\npwd > \"$0.partial\" && mv \"$0.partial\" \"$0.cwd\"\n");
    return native.string() + ".cwd";
  }
  static std::string WaitAndRead(const std::filesystem::path& file) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ReadFileBytes(file);
  }
};

TEST_F(WorkingFolderTest, ProgramRunsInTheGivenFolder) {
  const auto recorded = InstallFolderRecorder(L"C:\\Game\\zn.exe");
  std::filesystem::create_directories(m_drives.Native(L"D:\\Work"));
  ASSERT_NE(os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L"", L"D:\\Work\\"), 0u);
  EXPECT_EQ(WaitAndRead(recorded), m_drives.Native(L"D:\\Work").string() + "\n");
}

TEST_F(WorkingFolderTest, NoFolderKeepsTheStartersFolder) {
  const auto recorded = InstallFolderRecorder(L"C:\\Game\\zn.exe");
  ASSERT_NE(os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L""), 0u);
  EXPECT_EQ(WaitAndRead(recorded), std::filesystem::current_path().string() + "\n");
}

TEST_F(WorkingFolderTest, MissingFolderFailsTheStart) {
  const auto recorded = InstallFolderRecorder(L"C:\\Game\\zn.exe");
  EXPECT_EQ(os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L"", L"D:\\Missing\\"), 0u);
  EXPECT_EQ(os::GetLastError(), os::kErrorDirectory);
  EXPECT_FALSE(std::filesystem::exists(recorded));
}

}  // namespace
