#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>

#include "common/wide_format.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "system/process_control.h"
#include "support/launcher_test.h"

namespace {

// Starts a copy of a long sleeping program under a chosen image name.
// Image names carry this test process's id, so parallel tests never match
// each other's programs.
class ProcessControlTest : public LauncherTest {
 protected:
  const std::wstring game_ = FormatWide(L"zn%u.exe", os::GetCurrentProcessId());

  uint32_t StartAs(const std::wstring& windowsPath) {
    const auto native = drives_.Native(windowsPath);
    std::filesystem::create_directories(native.parent_path());
    std::filesystem::copy_file("/bin/sleep", native);
    const uint32_t id = os::ShellExecuteOpenWithId(windowsPath, L"60");
    EXPECT_NE(id, 0u);
    started_.push_back(id);
    return id;
  }
  bool Running(uint32_t id) {
    for (const os::ProcessEntry& entry : os::SnapshotProcesses()) {
      if (entry.processId == id) return true;
    }
    return false;
  }
  bool GoneSoon(uint32_t id) {
    for (int i = 0; i < 200 && Running(id); ++i) os::Sleep(10);
    return !Running(id);
  }
  void TearDown() override {
    for (uint32_t id : started_) os::TerminateProcess(id, 0);
    LauncherTest::TearDown();
  }
  std::vector<uint32_t> started_;
};

}  // namespace

TEST_F(ProcessControlTest, FindsByCaseSensitiveSubstringOfTheImageName) {
  const uint32_t game = StartAs(L"C:\\game\\pre_" + game_);
  EXPECT_EQ(FindProcessByName(game_), game);
  os::TerminateProcess(game, 0);
  ASSERT_TRUE(GoneSoon(game));
  const uint32_t suffixed = StartAs(L"C:\\game\\" + game_ + L"_old.exe");
  EXPECT_EQ(FindProcessByName(game_), suffixed);
  std::wstring upper = game_;
  for (wchar_t& ch : upper) ch = static_cast<wchar_t>(std::towupper(ch));
  EXPECT_EQ(FindProcessByName(upper), 0u);
  EXPECT_EQ(FindProcessByName(L"no-such-image-name"), 0u);
}

TEST_F(ProcessControlTest, KillEndsEveryMatchButTheKeptOne) {
  const uint32_t first = StartAs(L"C:\\a\\" + game_);
  const uint32_t second = StartAs(L"C:\\b\\" + game_);
  const uint32_t other = StartAs(L"C:\\c\\other" + game_.substr(2));
  EXPECT_EQ(KillProcessesByName(game_, second), 0);
  EXPECT_TRUE(GoneSoon(first));
  EXPECT_TRUE(Running(second));
  EXPECT_TRUE(Running(other));
  KillProcessesByName(game_, 0);
  EXPECT_TRUE(GoneSoon(second));
}
