/*
 * Tests process lookup and killing against real child processes whose image names contain this
 * test process's id. StartAs installs the child program at a Windows path, launches it with
 * --sleep and records its id. Running checks a fresh process snapshot each call, and GoneSoon
 * polls it because an ended process can stay listed for a while. TearDown ends every recorded
 * process even when an assertion stopped the test early, so each test must start its children
 * through StartAs.
 */
#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>

#include "common/wide_format.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/test_child_program.h"
#include "system/process_control.h"
#include "support/launcher_test.h"

namespace {

// Starts a copy of a long sleeping program (the stand-in program, which
// sleeps until it is ended) under a chosen image name.
// Image names carry this test process's id, so parallel tests never match
// each other's programs.
class ProcessControlTest : public LauncherTest {
 protected:
  // With a process id of 1234 this gives "zn1234.exe".
  const std::wstring m_game = FormatWide(L"zn%u.exe", os::GetCurrentProcessId());

  uint32_t StartAs(const std::wstring& windowsPath) {
    test_child::Install(m_drives, windowsPath);
    const uint32_t id = os::ShellExecuteOpenWithId(windowsPath, L"--sleep");
    // A zero id means the launch failed; the check is non-fatal, so the id is still recorded and
    // returned.
    EXPECT_NE(id, 0u);
    m_started.push_back(id);
    return id;
  }
  bool Running(uint32_t id) {
    for (const os::ProcessEntry& entry : os::SnapshotProcesses()) {
      if (entry.processId == id) return true;
    }
    return false;
  }
  bool GoneSoon(uint32_t id) {
    // At most 200 polls with os::Sleep(10) between them, ending early once the id leaves the
    // snapshot.
    for (int i = 0; i < 200 && Running(id); ++i) os::Sleep(10);
    // The final check also covers a process that ends during the last sleep.
    return !Running(id);
  }
  void TearDown() override {
    // Runs before the base teardown and covers processes a test already ended itself.
    for (uint32_t id : m_started) os::TerminateProcess(id, 0);
    LauncherTest::TearDown();
  }
  std::vector<uint32_t> m_started;
};

}  // namespace

TEST_F(ProcessControlTest, FindsByCaseSensitiveSubstringOfTheImageName) {
  // The image name is "pre_" plus m_game, so the lookup must match m_game as a substring after a
  // prefix.
  const uint32_t game = StartAs(L"C:\\game\\pre_" + m_game);
  EXPECT_EQ(FindProcessByName(m_game), game);
  os::TerminateProcess(game, 0);
  // The first child must be gone before the second starts, so the next lookup can only match the
  // new one.
  ASSERT_TRUE(GoneSoon(game));
  const uint32_t suffixed = StartAs(L"C:\\game\\" + m_game + L"_old.exe");
  EXPECT_EQ(FindProcessByName(m_game), suffixed);
  std::wstring upper = m_game;
  for (wchar_t& ch : upper) ch = static_cast<wchar_t>(std::towupper(ch));
  // An upper-cased name finds nothing, so matching is case-sensitive.
  EXPECT_EQ(FindProcessByName(upper), 0u);
  EXPECT_EQ(FindProcessByName(L"no-such-image-name"), 0u);
}

TEST_F(ProcessControlTest, KillEndsEveryMatchButTheKeptOne) {
  const uint32_t first = StartAs(L"C:\\a\\" + m_game);
  const uint32_t second = StartAs(L"C:\\b\\" + m_game);
  // The name drops the first two characters of m_game, so it never contains m_game and must
  // survive both kills.
  const uint32_t other = StartAs(L"C:\\c\\other" + m_game.substr(2));
  // The second argument names the one process to spare; the call reports 0 here.
  EXPECT_EQ(KillProcessesByName(m_game, second), 0);
  EXPECT_TRUE(GoneSoon(first));
  EXPECT_TRUE(Running(second));
  EXPECT_TRUE(Running(other));
  // A kept id of 0 spares nothing, so the process spared before is now ended too.
  KillProcessesByName(m_game, 0);
  EXPECT_TRUE(GoneSoon(second));
}
