/*
 * Tests the command-line helpers. They convert the hall's comma-separated line into query
 * parameters, save that line in the launch settings under agent 8 and reuse it, cut the hall key
 * out of a saved line, take a position code from the executable's file name and read the relaunch
 * markers. Each test runs in the LauncherTest environment with agent 8 selected and a fresh
 * LaunchSettings, and checks results through the return values, the log and that settings object.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "config/launch_settings.h"
#include "support/launcher_test.h"

namespace {

class CommandLineTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    // The agent is chosen before the settings object exists; saved lines are then read back under
    // agent 8.
    UseAgent(8);
    m_settings = std::make_unique<LaunchSettings>();
  }
  void TearDown() override {
    // The settings object is destroyed before the base environment is torn down.
    m_settings.reset();
    LauncherTest::TearDown();
  }
  std::unique_ptr<LaunchSettings> m_settings;
};

}  // namespace

// Both ID and Key are needed, and they keep the line's order. MutexKey passes through unchanged,
// and a line lacking either part converts to an empty string.
TEST_F(CommandLineTest, HallLineIsConvertedToParameters) {
  const struct {
    const wchar_t* line;
    const wchar_t* converted;
  } cases[] = {
      {L"ID=1,Key=2,MutexKey=K", L"openid=1&openkey=2&MutexKey=K"},
      {L"Key=2,ID=1", L"openkey=2&openid=1"},
      {L"Key=2 only", L""},
      {L"ID=1 only", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertHallCommandLine(c.line), c.converted) << c.line;
}

TEST_F(CommandLineTest, HallStartSavesTheLineAndLaterStartsReuseIt) {
  EXPECT_EQ(SaveHallCommandLine(L"ID=1,Key=2,MutexKey=K"), L"openid=1&openkey=2&MutexKey=K");
  EXPECT_TRUE(LogHas(L"QQcmd:ID=1,Key=2,MutexKey=K"));
  EXPECT_TRUE(LogHas(L"strSaveCmdLine:openid=1&openkey=2&MutexKey=K"));
  // The hall key is what follows "MutexKey=" in the saved line, here "K".
  EXPECT_EQ(HallKeyFromSavedCommandLine(m_settings->ReadCmdLine(8)), L"K");
  // A later start without the hall finds the saved line.
  EXPECT_EQ(SaveHallCommandLine(L""), L"openid=1&openkey=2&MutexKey=K");
}

TEST_F(CommandLineTest, WithoutHallLineAndNothingSavedTheResultIsEmpty) {
  // "Key=2" alone converts to nothing and nothing was saved before, so the result, the logged
  // value and the stored line are all empty.
  EXPECT_EQ(SaveHallCommandLine(L"Key=2"), L"");
  EXPECT_TRUE(LogHas(L"strSaveCmdLine:"));
  EXPECT_EQ(m_settings->ReadCmdLine(8), L"");
}

TEST_F(CommandLineTest, HallKeyPositionCodeAndRelaunchMarkers) {
  // The key runs to the end of the line, so "&x=2" comes with it.
  EXPECT_EQ(HallKeyFromSavedCommandLine(L"openid=1&MutexKey=K_1&x=2"), L"K_1&x=2");
  EXPECT_EQ(HallKeyFromSavedCommandLine(L"openid=1"), L"");

  const struct {
    const wchar_t* path;
    std::optional<std::wstring> code;
  } paths[] = {
      {L"C:\\Downloads\\launch_a_b.exe", L"a_b"},
      {L"C:\\Downloads\\x_a_b.exe", L"a_b"},
      {L"C:\\Downloads\\launch.exe", std::nullopt},
      {L"C:\\my_dir\\launch.exe", std::nullopt},
      {L"C:\\Downloads\\launch_7.1.exe", L"7.1"},
      {L"C:\\Downloads\\launch_.exe", L""},
  };
  // The code is the file name's text after its first underscore, without ".exe". An underscore in
  // a folder does not count, and a bare trailing underscore gives an empty code rather than none.
  for (const auto& p : paths) EXPECT_EQ(PositionCodeFromExePath(p.path), p.code) << p.path;

  const std::wstring relaunch = L"GameUrl=http://h/l?u=1&UpdateLaunch=true&UpdateLaunchCount=2";
  EXPECT_EQ(GameUrlOf(relaunch), L"http://h/l?u=1&UpdateLaunch=true&UpdateLaunchCount=2");
  EXPECT_EQ(UpdateLaunchCountOf(relaunch), 2);
  // Digits are read up to the first non-digit, so "12x" gives 12, and an empty value gives 0.
  EXPECT_EQ(UpdateLaunchCountOf(L"&UpdateLaunchCount=12x"), 12);
  EXPECT_EQ(UpdateLaunchCountOf(L"&UpdateLaunchCount="), 0);
  EXPECT_EQ(UpdateLaunchCountOf(L""), 0);
  EXPECT_GT(UpdateLaunchCountOf(L"&UpdateLaunchCount=99999999999999999999"), 0);  // no overflow
  EXPECT_TRUE(Contains(L"xx2144zngame_N_yy", kHall2144Marker));
  // Marker matching is case-sensitive.
  EXPECT_FALSE(Contains(L"2144ZNGAME_N_", kHall2144Marker));
}
