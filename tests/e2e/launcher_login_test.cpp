// Whole launcher runs: which login addresses may move the launcher to
// another update server, and a game archive that does not unpack.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/launcher_run.h"
#include "support/child_process.h"
#include "support/launcher_test.h"

namespace fs = std::filesystem;

namespace {

class LauncherLoginTest : public LauncherRun {
 protected:
  std::string Stderr() const { return ReadFileBytes(m_launcherStderr); }
  // The edition's remembered update server, as an earlier login left it.
  void RememberUpdateServer(const std::string& url) {
    WriteFileBytes(m_drives.Native(L"C:\\ProgramData\\Zarnoth\\LaunchData.txt"),
                   "[2]\r\nLastResUrl=" + url + "\r\n");
  }
};

}  // namespace

TEST_F(LauncherLoginTest, LoginNamingAnotherTrustedServerRunsTheUpdateAgainThere) {
  // On the test environment a login's server is moved to its "_rsync"
  // folder, which differs from the server the update first ran against.
  WriteFileBytes(m_drives.Native(L"C:\\zarnothlaunchasync.txt"), "");
  Publish({});
  PublishOptions rsync;
  rsync.folder = "vexa/zarnoth_rsync";
  rsync.gameVersion = "2.0.0";
  Publish(rsync);
  Serve();
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << Stderr();
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                "GET /vexa/zarnoth/mini/zn.ini 200",
                                "GET /vexa/zarnoth/mini/zn.zip 200",
                                "GET /vexa/zarnoth_rsync/mini/newlaunch/vexa/launch.ini 200",
                                "GET /vexa/zarnoth_rsync/mini/zn.ini 200",
                                "GET /vexa/zarnoth_rsync/mini/zn.zip 200"}));
  EXPECT_EQ(ReadFileBytes(Install("zn_Data/version.txt")), "2.0.0");
  const std::vector<std::string> games = GameCommandLines();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].rfind("?resserver=" + ServerUrl("vexa/zarnoth_rsync/") + "&mac=", 0), 0u) << games[0];
  EXPECT_TRUE(LogHas("资源服务器发生变化，需要重新更新! " + ServerUrl("vexa/zarnoth/") + " != " +
                     ServerUrl("vexa/zarnoth_rsync/")));
}

TEST_F(LauncherLoginTest, LoginOnAnUntrustedHostIsNeverUsedAsUpdateServer) {
  // 127.0.0.2 is this machine too, but no update server of the edition.
  Publish({});
  Serve("127.0.0.2");
  const std::string untrusted = LoginUrl();
  // The edition's own server answers nothing, so the run ends after its retries.
  RememberUpdateServer("http://127.0.0.1:9/vexa/zarnoth/");
  ASSERT_EQ(RunLauncher("GameUrl=" + untrusted), 0) << Stderr();
  EXPECT_TRUE(TakeRequests().empty());
  EXPECT_TRUE(GameCommandLines(false).empty());
  EXPECT_NE(Stderr().find("MessageBox:文件下载失败 从http://127.0.0.1:9/vexa/zarnoth/mini/newlaunch/vexa/launch.ini"),
            std::string::npos)
      << Stderr();
}

TEST_F(LauncherLoginTest, ArchiveWithADamagedEntryIsNotTakenForTheNewVersion) {
  Publish({});
  // Damage the deflated data of the first stored file.
  const fs::path archive = m_serverRoot / "vexa/zarnoth/mini/zn.zip";
  std::string bytes = ReadFileBytes(archive);
  const size_t name = bytes.find("level1.dat");
  ASSERT_NE(name, std::string::npos);
  const size_t header = bytes.rfind(std::string("PK\x03\x04", 4), name);
  ASSERT_NE(header, std::string::npos);
  const auto le16 = [&](size_t at) {
    return static_cast<size_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  const size_t data = header + 30 + le16(header + 26) + le16(header + 28);
  for (size_t i = data + 2; i < data + 12; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  WriteFileBytes(archive, bytes);
  Serve();
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << Stderr();
  // The player is told the archive is damaged, not that a download failed.
  EXPECT_NE(Stderr().find("MessageBox:文件下载失败 下载的游戏更新包已损坏：\n" + ServerUrl("vexa/zarnoth/mini/zn.zip")),
            std::string::npos)
      << Stderr();
  EXPECT_FALSE(fs::exists(Install("zn.ini")));
  EXPECT_TRUE(GameCommandLines(false).empty());
  TakeRequests();
  // The next start fetches the archive again.
  RunLauncher("GameUrl=" + LoginUrl());
  EXPECT_EQ(TakeRequests().back(), "GET /vexa/zarnoth/mini/zn.zip 200");
}
