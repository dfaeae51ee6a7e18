/*
 * Tests the agent table looked up by numeric id: per-id names and folders, update servers shared
 * by groups, the QQ and Korean predicates, and default install folders. It also covers how
 * GetAgent chooses between a built-in id and LaunchAgent.txt, and which addresses a Config takes.
 * UseAgent sets the id before each Config is built, because building a Config reads the current
 * agent and records it in the file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "config/agent_table.h"
#include "config/agent_test_seam.h"
#include "config/config.h"
#include "deploy_profile.h"
#include "support/launcher_test.h"

namespace {

class AgentTest : public LauncherTest {
 protected:
  std::filesystem::path AgentFile() const {
    return m_drives.Native(L"C:\\ProgramData\\Zarnoth\\LaunchAgent.txt");
  }
};

}  // namespace

TEST_F(AgentTest, TableHoldsEveryEditionInBuildOrder) {
  const int ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 201, 203, 202, 22, 15, 16, 11, 17, 18, 19, 20, 21, 23, 24, 14, 13};
  for (int id : ids) EXPECT_NE(FindAgent(id), nullptr) << id;
  // Gaps such as 10, 25, 200 and 204, and the out-of-range 0 and 400, must find no row.
  for (int missing : {0, 10, 25, 200, 204, 400}) EXPECT_EQ(FindAgent(missing), nullptr) << missing;

  const struct {
    int id;
    const wchar_t* key;
    const wchar_t* display;
    const wchar_t* title;
    const wchar_t* folder;
  } rows[] = {
      {2, L"vexa", L"Kordrath", L"Kordrath", L"vexazarnoth"},
      {4, L"baidu", L"Drevel", L"Drevel", L"baidudrevel"},
      {6, L"game2", L"哥们网-Kordrath", L"Kordrath", L"game2zarnoth"},
      {8, L"qqgame", L"Morvane", L"Morvane", L"qqmorvzn"},
      {203, L"daum", L"다음게임_Drevelsaga", L"Drevelsaga", L"Daum Games_Drevelsaga"},
      {22, L"7k7ksns", L"7k7ksns-Kordrath", L"Kordrath", L"7k7snskzarnoth"},
      {13, L"wenhuabu", L"Kordrath", L"Kordrath", L"wenhuabuzarnoth"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(GetAgentKey(r.id), r.key);
    EXPECT_EQ(GetAgentDisplayName(r.id), r.display);
    EXPECT_EQ(GetAgentTitle(r.id), r.title);
    EXPECT_EQ(GetAgentFolder(r.id), r.folder);
  }
  // An unknown id yields an empty key rather than a failure.
  EXPECT_EQ(GetAgentKey(99), L"");
}

TEST_F(AgentTest, RowsOfOneGroupShareTheirUpdateServerAndAddressesAreFolders) {
  const std::vector<std::vector<int>> groups = {
      {2}, {3, 4, 5, 6, 7, 22, 15, 16, 11, 17, 18, 19, 20, 21, 23, 24}, {8}, {9, 12, 201, 202, 203}, {14}, {13}, {1}};
  for (const auto& group : groups) {
    for (int id : group) {
      // Each id must share the update URL of its group's first id, and every such URL ends with a
      // slash.
      EXPECT_EQ(FindAgent(id)->updateServerUrl, FindAgent(group.front())->updateServerUrl) << id;
      EXPECT_EQ(FindAgent(id)->updateServerUrl.back(), L'/') << id;
    }
  }
  // Login pages end in an open query, "&mac=", "?pos=" or "?", and agent 14 has none.
  EXPECT_EQ(FindAgent(4)->loginPageUrl.substr(FindAgent(4)->loginPageUrl.size() - 5), L"&mac=");
  EXPECT_EQ(FindAgent(5)->loginPageUrl.substr(FindAgent(5)->loginPageUrl.size() - 5), L"?pos=");
  EXPECT_EQ(FindAgent(21)->loginPageUrl.back(), L'?');
  EXPECT_EQ(FindAgent(14)->loginPageUrl, L"");
}

// The cases at 200, 201, 399 and 400 pin the ends of the Korean range: 201 and 399 are inside it,
// 200 and 400 are not. Of these cases only 8 and 14 are QQ.
TEST_F(AgentTest, PredicatesFollowTheId) {
  const struct {
    int id;
    bool qq;
    bool korean;
  } cases[] = {{2, false, false}, {8, true, false},   {14, true, false},  {9, false, true},
               {12, false, true}, {201, false, true}, {399, false, true}, {200, false, false},
               {400, false, false}, {13, false, false}};
  for (const auto& c : cases) {
    UseAgent(c.id);
    EXPECT_EQ(IsQQAgent(), c.qq) << c.id;
    EXPECT_EQ(IsKoreanAgent(), c.korean) << c.id;
  }
}

TEST_F(AgentTest, DefaultFolderJoinsDriveAndFolder) {
  EXPECT_EQ(GetAgentDefaultFolder(7, L"D"), L"D:\\shunwangzarnoth\\");
  EXPECT_EQ(GetAgentDefaultFolder(2, L"C"), L"C:\\vexazarnoth\\");
  // An unknown id gives an empty path, not one built from an empty folder.
  EXPECT_EQ(GetAgentDefaultFolder(99, L"C"), L"");
}

TEST_F(AgentTest, BuiltInIdIsUsedWithoutReadingTheAgentFile) {
  WriteFileBytes(AgentFile(), "7");
  // The fixture's built-in id 2 wins over the 7 in the file, and building a Config writes 2 back.
  EXPECT_EQ(GetAgent(), 2);
  Config config;
  EXPECT_EQ(ReadFileBytes(AgentFile()), "2");  // recorded on every start
  EXPECT_TRUE(LogHas(L"Code m_Agent=2"));
  EXPECT_TRUE(LogHas(L"Runtime m_Agent=2"));
}

TEST_F(AgentTest, WithoutBuiltInIdTheAgentFileDecides) {
  const struct {
    const char* file;  // null: no file
    int agent;
  } cases[] = {{nullptr, 2}, {"7\n", 7}, {"  12abc", 12}, {"x", 2}, {"", 2}, {"99999999999999", 2}};
  for (const auto& c : cases) {
    // UseAgent(0) clears the built-in id, so the file decides.
    UseAgent(0);
    std::filesystem::remove(AgentFile());
    if (c.file != nullptr) WriteFileBytes(AgentFile(), c.file);
    EXPECT_EQ(GetAgent(), c.agent) << (c.file ? c.file : "(none)");
    Config config;
    EXPECT_EQ(GetAgent(), c.agent);
    // The file keeps its own text only when it named an agent other than 2; otherwise Config
    // rewrites it to "2". So "7\n" stays and "x" becomes "2".
    EXPECT_EQ(ReadFileBytes(AgentFile()), c.file != nullptr && c.agent != 2 ? c.file : "2");
  }
}

TEST_F(AgentTest, ConfigTakesTheAgentAddresses) {
  UseAgent(8);
  Config config;
  EXPECT_EQ(config.GetResUrl(), deploy::UPDATE_GROUP_3);
  EXPECT_EQ(config.GetLoginUrl(), deploy::LOGIN_PAGE_8);
  EXPECT_EQ(config.m_strGameExe, L"zn.exe");
  EXPECT_EQ(config.m_strVersion, L"1.0.0");
  config.SetResUrl(L"http://127.0.0.1:1/x/");
  // The Config built here is the singleton instance, so a change made through it is seen through
  // getSingleton.
  EXPECT_EQ(Config::getSingleton().GetResUrl(), L"http://127.0.0.1:1/x/");
}

TEST_F(AgentTest, TestMarkerMovesTheUpdateServerToTheTestHost) {
  // An empty file is enough to act as the marker.
  WriteFileBytes(m_drives.Native(L"C:\\zarnothlaunchasync.txt"), "");
  const struct {
    int agent;
    std::wstring expected;
  } cases[] = {
      {2, std::wstring(deploy::TEST_UPDATE_HOST) + L"/vexa/zarnoth_rsync/"},
      {8, std::wstring(deploy::TEST_UPDATE_HOST) + L"/qqgame/zarnoth_rsync/"},
      // Not on a production host: only the folder changes.
      {9, std::wstring(deploy::KOREAN_HOST) + L"/kr/drevelsaga_rsync/"},
  };
  for (const auto& c : cases) {
    UseAgent(c.agent);
    Config config;
    EXPECT_EQ(config.GetResUrl(), c.expected) << c.agent;
  }
}

TEST_F(AgentTest, LoadVersionTextReadsTheDownloadedGameVersionFile) {
  Config config;
  WriteFileBytes(m_drives.Native(L"C:\\Zarnoth\\znTemo.ini"), "[VERSION]\r\nText=1.0.7 demo\r\n");
  config.LoadVersionText();
  EXPECT_EQ(config.m_strVersion, L"1.0.7 demo");
  std::filesystem::remove(m_drives.Native(L"C:\\Zarnoth\\znTemo.ini"));
  config.LoadVersionText();
  // Once the file is gone the old text is not kept, and the version becomes empty.
  EXPECT_EQ(config.m_strVersion, L"");
}
