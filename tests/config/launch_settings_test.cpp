/*
 * Tests LaunchSettings, which keeps per-agent values (path, last resource URL, last server, pos
 * and command line) in sections named by agent id in C:\ProgramData\Zarnoth\LaunchData.txt. A new
 * instance reads back what an earlier one wrote.
 */
#include <gtest/gtest.h>

#include "config/launch_settings.h"
#include "support/launcher_test.h"

namespace {

class SettingsTest : public LauncherTest {
 protected:
  std::filesystem::path SettingsFile() const {
    return m_drives.Native(L"C:\\ProgramData\\Zarnoth\\LaunchData.txt");
  }
};

}  // namespace

TEST_F(SettingsTest, FirstStartOnACleanMachineKeepsTheInstallPath) {
  // With the whole folder removed, WritePath must create it again so that the next instance can
  // read the path back.
  std::filesystem::remove_all(m_drives.Native(L"C:\\ProgramData\\Zarnoth"));
  {
    LaunchSettings settings;
    EXPECT_EQ(settings.ReadPath(2), L"");
    settings.WritePath(2, L"C:\\vexazarnoth\\");
  }
  LaunchSettings nextStart;
  EXPECT_EQ(nextStart.ReadPath(2), L"C:\\vexazarnoth\\");
  EXPECT_EQ(nextStart.FilePath(), L"C:\\ProgramData\\Zarnoth\\LaunchData.txt");
}

TEST_F(SettingsTest, EveryKeyRoundTripsInTheAgentsOwnSection) {
  LaunchSettings settings;
  settings.WritePath(2, L"C:\\vexazarnoth\\");
  settings.WritePath(3, L"D:\\360zarnoth\\");
  settings.WriteLastResUrl(2, L"http://127.0.0.1:18080/vexa/zarnoth/");
  settings.WriteLastServer(2, L"http://127.0.0.1:18080/s1.html");
  settings.WritePos(5, L"a_b");
  settings.WriteCmdLine(8, L"openid=1&openkey=2&MutexKey=K");
  EXPECT_EQ(settings.ReadPath(2), L"C:\\vexazarnoth\\");
  EXPECT_EQ(settings.ReadPath(3), L"D:\\360zarnoth\\");
  EXPECT_EQ(settings.ReadLastResUrl(2), L"http://127.0.0.1:18080/vexa/zarnoth/");
  EXPECT_EQ(settings.ReadLastServer(2), L"http://127.0.0.1:18080/s1.html");
  EXPECT_EQ(settings.ReadPos(5), L"a_b");
  // Pos was written only for agent 5, so agent 2's section has none.
  EXPECT_EQ(settings.ReadPos(2), L"");
  EXPECT_EQ(settings.ReadCmdLine(8), L"openid=1&openkey=2&MutexKey=K");
  const std::string file = ReadFileBytes(SettingsFile());
  EXPECT_NE(file.find("[2]"), std::string::npos);
  EXPECT_NE(file.find("[3]"), std::string::npos);
}

TEST_F(SettingsTest, LongValuesAreCutTo258CharactersAndEmptyValuesStayAsKeys) {
  LaunchSettings settings;
  settings.WritePath(2, std::wstring(300, L'p'));
  // A 300-character value reads back as its first 258 characters.
  EXPECT_EQ(settings.ReadPath(2), std::wstring(258, L'p'));
  settings.WriteCmdLine(8, L"x");
  settings.WriteCmdLine(8, L"");
  EXPECT_EQ(settings.ReadCmdLine(8), L"");
  // Writing an empty value keeps the key with nothing after "=" instead of removing it.
  EXPECT_NE(ReadFileBytes(SettingsFile()).find("CmdLine=\r\n"), std::string::npos);
}
