// Whole launcher runs against a server that offers what it must not: version
// files naming files outside the install folder or the launcher's own,
// damaged archives, version files without a version. The installed game and
// the player's files stay as they were, and the player learns why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/launcher_run.h"
#include "platform/fault_injection.h"
#include "support/launcher_test.h"
#include "support/signed_version_file.h"
#include "support/zip_fixture.h"
#include "update/speed_texts.h"

namespace fs = std::filesystem;

namespace {

// Version 1.0.1 offered without Size= and Sha256=, as an older publisher
// writes it: only the archive's own checks stand between it and the game.
const char kNewerGameWithoutSizeOrHash[] = "[VERSION]\r\nGameVersion=1.0.1\r\nText=1.0.1\r\nFileName=zn.zip\r\n";

class LauncherGameInstallTest : public LauncherRun {
 protected:
  // Replaces a published version file by hand (as a broken server would),
  // signed with the publisher's key: what it says is the server's word.
  void RewriteVersionFile(const std::string& relative, const std::string& text) {
    const VersionFileRole role = relative.ends_with("zn.ini") ? VersionFileRole::Game : VersionFileRole::Launcher;
    WriteFileBytes(ServerFile(relative), SignedVersionFile(text, role));
  }
  // The first install of version 1.0.0, then the log and requests forgotten.
  void InstallFirstVersion() {
    Publish({});
    Serve();
    ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
    ASSERT_EQ(ReadFileBytes(Install("zn_Data/version.txt")), "1.0.0");
    TakeRequests();
    fs::remove(m_gameRecord);
    fs::remove(m_launcherStderr);
  }
  // A run whose game version file is unusable: asked three times, then
  // given up as a damaged file.
  void ExpectGameVersionFileRefused() {
    ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                                        "GET /vexa/zarnoth/mini/zn.ini 200",
                                                        "GET /vexa/zarnoth/mini/zn.ini 200",
                                                        "GET /vexa/zarnoth/mini/zn.ini 200"}));
    EXPECT_TRUE(StderrHas("错误码：1024")) << StderrText();
  }
  void ExpectFirstVersionIntact() {
    EXPECT_EQ(ReadFileBytes(Install("zn_Data/version.txt")), "1.0.0");
    EXPECT_EQ(ReadFileBytes(Install("zn_Data/level1.dat")), std::string(100000, 'L'));
    EXPECT_TRUE(fs::exists(Install("zn.exe")));
    EXPECT_NE(ReadFileBytes(Install("zn.ini")).find("GameVersion=1.0.0"), std::string::npos);
    for (const char* leftover : {"znStaging", "znAside", "znTemo.ini"}) {
      EXPECT_FALSE(fs::exists(Install(leftover))) << leftover;
    }
  }
};

}  // namespace

// A FileName must be one plain name that is none of the launcher's own: any
// other makes the version file unusable, like a failed download.
TEST_F(LauncherGameInstallTest, AFileNameOutsideTheInstallFolderOrOfOurOwnTouchesNothing) {
  InstallFirstVersion();
  const fs::path savegame = m_drives.Native(L"C:\\Users\\player\\savegame.dat");
  fs::create_directories(savegame.parent_path());
  WriteFileBytes(savegame, "the player's progress");
  const std::string launcherBefore = ReadFileBytes(Install("launch.exe"));
  for (const char* fileName : {"..\\Users\\player\\savegame.dat", "..\\..\\..\\..\\..\\tmp\\zn-escape.dat",
                               "launch.exe", "launchBin.exe", "zn.ini"}) {
    SCOPED_TRACE(fileName);
    RewriteVersionFile("mini/zn.ini", std::string("[VERSION]\r\nGameVersion=1.0.1\r\nText=1.0.1\r\nFileName=") +
                                          fileName + "\r\n");
    ExpectGameVersionFileRefused();
    EXPECT_EQ(ReadFileBytes(savegame), "the player's progress");
    EXPECT_EQ(ReadFileBytes(Install("launch.exe")), launcherBefore);
    ExpectFirstVersionIntact();
    EXPECT_TRUE(GameCommandLines(false).empty());
    fs::remove(m_launcherStderr);
  }
  EXPECT_FALSE(fs::exists("/tmp/zn-escape.dat"));
}

// A damaged archive never costs the player the installed game: it is checked
// and unpacked into a staging folder first, and only a complete game is swapped in.
// With Size= and Sha256= in zn.ini the bytes are refused before the archive is
// opened; without them (they are optional) the archive's own check must stand.
TEST_F(LauncherGameInstallTest, ADamagedArchiveLeavesTheInstalledGamePlayable) {
  InstallFirstVersion();
  PublishOptions newer;
  newer.gameVersion = "1.0.1";
  Publish(newer);
  const std::string good = ReadFileBytes(ServerFile("mini/zn.zip"));
  const std::string publishedIni = ReadFileBytes(ServerFile("mini/zn.ini"));
  ZipFixtureEntry gameCutShort{"zn.exe", std::string(50000, 'G')};
  gameCutShort.storedBytes = 20;  // the deflate stream ends long before the declared size
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"html page", "<html><body>Service unavailable</body></html>"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"empty zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
      {"zip without the game", ZipBytes({{"zn_Data/version.txt", "1.0.1"}})},
      {"game entry ends early", ZipBytes({gameCutShort, {"zn_Data/version.txt", "1.0.1"}})},
  };
  for (const bool namesSizeAndHash : {true, false}) {
    if (!namesSizeAndHash) RewriteVersionFile("mini/zn.ini", kNewerGameWithoutSizeOrHash);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (namesSizeAndHash ? ", zn.ini with Size and Sha256" : ", zn.ini without"));
      WriteFileBytes(ServerFile("mini/zn.zip"), c.bytes);
      ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
      EXPECT_TRUE(StderrHas("MessageBox:文件下载失败 下载的游戏更新包已损坏：")) << StderrText();
      ExpectFirstVersionIntact();
      EXPECT_FALSE(fs::exists(Install("zn.zip")));
      EXPECT_TRUE(GameCommandLines(false).empty());
      TakeRequests();
      fs::remove(m_launcherStderr);
    }
  }
  // The server mended: the update goes through.
  WriteFileBytes(ServerFile("mini/zn.ini"), publishedIni);
  WriteFileBytes(ServerFile("mini/zn.zip"), good);
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  EXPECT_EQ(ReadFileBytes(Install("zn_Data/version.txt")), "1.0.1");
  EXPECT_EQ(GameCommandLines().size(), 1u);
}

// An archive whose entries need more room than the install drive has is not
// unpacked at all: the player is told that the disk is full, on which drive
// and how much is needed, and keeps the installed game. (The entries declare
// sizes they do not hold; only the directory is read before the check.)
TEST_F(LauncherGameInstallTest, AnArchiveBeyondTheFreeSpaceIsRefusedAsADiskFullAndLeavesTheInstalledGame) {
  InstallFirstVersion();
  constexpr uint32_t kDeclaredSize = 0xF0000000u;
  const uintmax_t available = fs::space(Install()).available;
  std::vector<ZipFixtureEntry> entries = {{"zn.exe", "a game"}};
  uint64_t needed = entries.front().data.size();
  for (uintmax_t i = 0; i < available / kDeclaredSize + 2; ++i) {
    ZipFixtureEntry huge{"zn_Data/huge" + std::to_string(i) + ".dat", "x"};
    huge.deflate = false;
    huge.declaredSize = kDeclaredSize;
    entries.push_back(huge);
    needed += kDeclaredSize;
  }
  WriteFileBytes(ServerFile("mini/zn.zip"), ZipBytes(entries));
  RewriteVersionFile("mini/zn.ini", kNewerGameWithoutSizeOrHash);
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  EXPECT_TRUE(StderrHas("MessageBox:文件下载失败 磁盘空间不足，无法更新：C: 盘需要 " + Utf8(FormatByteSize(needed)) +
                        "，只有 "))
      << StderrText();
  ExpectFirstVersionIntact();
  EXPECT_FALSE(fs::exists(Install("zn.zip")));
  EXPECT_TRUE(GameCommandLines(false).empty());
}

// Only a version file with its version is ever kept as the local copy: after
// a broken one, the installed version is still known.
TEST_F(LauncherGameInstallTest, AVersionFileWithoutItsVersionIsNeverAccepted) {
  InstallFirstVersion();
  const std::string good = ReadFileBytes(ServerFile("mini/zn.ini"));
  RewriteVersionFile("mini/zn.ini", "<html>maintenance</html>");
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  EXPECT_TRUE(StderrHas("校验登录器版本号失败，将运行旧版本")) << StderrText();
  ExpectFirstVersionIntact();
  TakeRequests();

  RewriteVersionFile("mini/zn.ini", good);
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  // The server is back at the installed version: nothing to download.
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                                      "GET /vexa/zarnoth/mini/zn.ini 200"}));
}

// A download given up leaves no empty or partial file behind.
TEST_F(LauncherGameInstallTest, AGivenUpArchiveDownloadLeavesNoFile) {
  InstallFirstVersion();
  PublishOptions newer;
  newer.gameVersion = "1.0.1";
  Publish(newer);
  fs::remove(ServerFile("mini/zn.zip"));
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  EXPECT_TRUE(StderrHas("错误码：6")) << StderrText();
  EXPECT_FALSE(fs::exists(Install("zn.zip")));
  ExpectFirstVersionIntact();
}

// Killed in the middle of unpacking, then the server rolls back to the
// installed version: "nothing to update" must mean a whole old game, not a
// mixed folder.
TEST_F(LauncherGameInstallTest, AKillDuringTheUnpackThenAServerBackAtTheOldVersionLeavesTheOldGameWhole) {
  InstallFirstVersion();
  PublishOptions newer;
  newer.gameVersion = "1.0.1";
  Publish(newer);
  m_launcherEnvironment["ZN_FAULT_AT"] = "unpack-entry#3";
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), os::kFaultExitCode) << "the step was never reached";
  KillProcessesUnderDriveRoot();
  m_launcherEnvironment.erase("ZN_FAULT_AT");
  TakeRequests();

  Publish({});
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                                      "GET /vexa/zarnoth/mini/zn.ini 200"}));
  ExpectFirstVersionIntact();
  EXPECT_EQ(GameCommandLines().size(), 1u);
}

// With the publisher's key in the deployment, an unsigned or wrongly signed
// version file is refused like a failed download: plain HTTP cannot make the
// launcher fetch anything else.
TEST_F(LauncherGameInstallTest, AnUnsignedOrForgedVersionFileIsRefused) {
  InstallFirstVersion();
  const std::string offer = "[VERSION]\r\nGameVersion=6.6.6\r\nText=6.6.6\r\nFileName=zn.zip\r\n";
  const std::string forged = SignedVersionFile("[VERSION]\r\nGameVersion=1.0.1\r\n", VersionFileRole::Game);
  // A signature the publisher made, but for other values.
  const size_t at = forged.find("Signature=");
  const std::string forgedSignature = forged.substr(at, forged.find("\r\n", at) + 2 - at);
  for (const std::string& served : {offer, "[VERSION]\r\n" + forgedSignature + offer.substr(11),
                                    SignedVersionFile(offer, VersionFileRole::Launcher)}) {
    WriteFileBytes(ServerFile("mini/zn.ini"), served);
    ExpectGameVersionFileRefused();
    ExpectFirstVersionIntact();
    fs::remove(m_launcherStderr);
  }
}
