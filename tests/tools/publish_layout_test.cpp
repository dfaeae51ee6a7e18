// The update server layout zn-publish writes, read back the way the launcher
// reads it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>

#include "archive/extract_archive.h"
#include "platform/posix/native_paths.h"
#include "tools/publish_fixture.h"

namespace {

namespace fs = std::filesystem;

// One layout case: the options passed, and the expected agent-key folder, launcher and archive
// file names, launcher version, game version and text.
struct LayoutCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string key;
  std::string launcherName;
  std::string archiveName;
  std::string launcherVersion;
  std::string gameVersion;
  std::string text;
};

void PrintTo(const LayoutCase& value, std::ostream* out) { *out << value.name; }

class PublishLayoutTest : public PublishTest, public ::testing::WithParamInterface<LayoutCase> {};

// Widens each byte to one wide character, which gives the right text only for ASCII input.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// SHA-256 of the fixture's launcher bytes, as sha256sum gives it.
constexpr const char* kLauncherSha256 = "1fb172bc2908ed67776560b8f3e6be16c0aabb55651f3876027e903015a92d6b";

TEST_P(PublishLayoutTest, WritesExactlyTheVersionFilesLauncherAndArchive) {
  const LayoutCase& layout = GetParam();
  const ToolResult result = Publish(layout.arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const std::string launcherFolder = "mini/newlaunch/" + layout.key + "/";
  // Tree sorts its result, so the expected list is sorted too before the comparison. The
  // comparison with exactly these seven entries shows nothing else is written.
  std::vector<std::string> expected = {"mini/",
                                       "mini/" + layout.archiveName,
                                       "mini/newlaunch/",
                                       launcherFolder,
                                       launcherFolder + "launch.ini",
                                       launcherFolder + layout.launcherName,
                                       "mini/zn.ini"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Tree(m_out), expected);
  // The working folder is gone again.
  for (const auto& entry : fs::directory_iterator(m_scratch)) {
    // rfind with position 0 tests for a prefix, so no entry left in the scratch folder may begin
    // with ".zn-publish".
    EXPECT_NE(entry.path().filename().string().rfind(".zn-publish", 0), 0u) << entry.path();
  }

  EXPECT_EQ(ReadFileBytes(m_out / launcherFolder / layout.launcherName), ReadFileBytes(m_launcher));
  // Sha256 and Size of the very file FileName names, after the keys older
  // launchers read.
  EXPECT_EQ(ReadFileBytes(m_out / launcherFolder / "launch.ini"),
            "[VERSION]\r\nLaunchVersion=" + layout.launcherVersion + "\r\nFileName=" +
                layout.launcherName + "\r\nSha256=" + kLauncherSha256 + "\r\nSize=22\r\n");
  const std::string archive = ReadFileBytes(m_out / "mini" / layout.archiveName);
  // The archive's hash and size are computed from the bytes actually written, since the archive's
  // bytes are not fixed in the test.
  EXPECT_EQ(ReadFileBytes(m_out / "mini" / "zn.ini"),
            "[VERSION]\r\nGameVersion=" + layout.gameVersion + "\r\nFileName=" +
                layout.archiveName + "\r\nText=" + layout.text + "\r\nSha256=" +
                Sha256Hex(archive) + "\r\nSize=" + std::to_string(archive.size()) + "\r\n");

  // What the launcher's own reader makes of them.
  const fs::path launchIni = m_out / launcherFolder / "launch.ini";
  EXPECT_EQ(ReadVersionKey(launchIni, L"LaunchVersion"), Wide(layout.launcherVersion));
  EXPECT_EQ(ReadVersionKey(launchIni, L"FileName"), Wide(layout.launcherName));
  const fs::path znIni = m_out / "mini" / "zn.ini";
  // These lookups use other letter cases than the file, so they pass only if the launcher's reader
  // ignores key case.
  EXPECT_EQ(ReadVersionKey(znIni, L"gameversion"), Wide(layout.gameVersion));
  EXPECT_EQ(ReadVersionKey(znIni, L"FileName"), Wide(layout.archiveName));
  EXPECT_EQ(ReadVersionKey(znIni, L"Text"), Wide(layout.text));
  EXPECT_EQ(ReadVersionKey(znIni, L"SIZE"), std::to_wstring(archive.size()));
  EXPECT_EQ(ReadVersionKey(launchIni, L"sha256"), Wide(kLauncherSha256));
}

// By default the agent key is vexa, the files are launch.exe and zn.zip, the launcher version is
// 2054 and the game version is 1.0.0. The text follows the game version when no --text is given:
// 2.0 in the last case. Options also accept the name=value form.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PublishLayoutTest,
    ::testing::Values(
        LayoutCase{"Defaults", {}, "vexa", "launch.exe", "zn.zip", "2054", "1.0.0", "1.0.0"},
        LayoutCase{"EveryOptionGiven",
                   {"--agent-key", "kr", "--launcher-version", "2055", "--game-version",
                    "1.2.3-beta", "--text", "Version 1.2.3 (beta)", "--archive-name", "zn.txt",
                    "--launcher-name", "launch.txt"},
                   "kr", "launch.txt", "zn.txt", "2055", "1.2.3-beta", "Version 1.2.3 (beta)"},
        LayoutCase{"OptionsWithEqualsSigns",
                   {"--game-version=2.0", "--archive-name=zn-2.0.zip"},
                   "vexa", "launch.exe", "zn-2.0.zip", "2054", "2.0", "2.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublishLayoutTest, NonAsciiTextIsWrittenAsUtf16ForEveryCodePage) {
  ASSERT_EQ(Publish({"--text", "当前版本 1.0.0"}).exitCode, 0);
  const fs::path znIni = m_out / "mini" / "zn.ini";
  // The first two bytes are the UTF-16 little-endian byte order mark.
  EXPECT_EQ(ReadFileBytes(znIni).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(ReadVersionKey(znIni, L"Text"), L"当前版本 1.0.0");
  // The ASCII keys stay readable from the same UTF-16 file.
  EXPECT_EQ(ReadVersionKey(znIni, L"GameVersion"), L"1.0.0");
  EXPECT_EQ(ReadVersionKey(znIni, L"FileName"), L"zn.zip");
}

TEST_F(PublishLayoutTest, PublishingAgainReplacesTheVersionFilesInPlace) {
  ASSERT_EQ(Publish().exitCode, 0);
  const std::string firstArchive = ReadFileBytes(m_out / "mini" / "zn.zip");
  // The new file makes the second archive differ from the first.
  WriteFileBytes(m_game / "zn_Data" / "level1", "a new level");
  const ToolResult second =
      Publish({"--game-version", "1.0.1", "--archive-name", "zn-1.0.1.zip"});
  ASSERT_EQ(second.exitCode, 0) << second.err;

  EXPECT_EQ(ReadVersionKey(m_out / "mini" / "zn.ini", L"GameVersion"), L"1.0.1");
  EXPECT_EQ(ReadVersionKey(m_out / "mini" / "zn.ini", L"FileName"), L"zn-1.0.1.zip");
  EXPECT_NE(ReadFileBytes(m_out / "mini" / "zn-1.0.1.zip"), firstArchive);
  // Extracting the newly named archive shows that it, and not the old one, carries the new level.
  EXPECT_EQ(ExtractArchive(os::posix::FromNativePath((m_out / "mini" / "zn-1.0.1.zip").string()),
                           L"C:\\Zarnoth\\"),
            0);
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"C:\\Zarnoth\\zn_Data\\level1")), "a new level");
}

TEST_F(PublishLayoutTest, LoginPageGoesIntoTheOutputFolderByDefault) {
  ASSERT_EQ(Publish({"--with-login-page"}).exitCode, 0);
  // Without --site-root, the demo site's login.html is copied as login/vexa.html inside the output
  // folder.
  EXPECT_EQ(ReadFileBytes(m_out / "login" / "vexa.html"),
            ReadFileBytes(fs::path(ZN_DEMO_SITE_DIR) / "login.html"));
}

// The local deployment profile's addresses: the update server folder
// "/vexa/zarnoth/" and the login page "/login/vexa.html" on one server.
TEST_F(PublishLayoutTest, SiteRootServesTheLoginPageBesideTheUpdateFolder) {
  // The site root is two levels above m_out, so the update folder is served at /vexa/zarnoth/
  // beside /login/.
  const fs::path site = m_scratch / "server";
  fs::create_directories(site);
  const ToolResult result = Publish({"--with-login-page", "--site-root", site.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // With a site root, no login folder appears in the output folder.
  EXPECT_FALSE(fs::exists(m_out / "login"));

  // Serves the site folder over HTTP, so the test checks the page and the version file as a
  // browser and the launcher would fetch them.
  ServeProcess server(site, m_drives.root());
  httplib::Client client("127.0.0.1", server.port());
  const auto page = client.Get("/login/vexa.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page->body, ReadFileBytes(fs::path(ZN_DEMO_SITE_DIR) / "login.html"));
  const auto versionFile = client.Get("/vexa/zarnoth/mini/newlaunch/vexa/launch.ini");
  ASSERT_TRUE(versionFile);
  EXPECT_EQ(versionFile->status, 200);
  EXPECT_EQ(versionFile->body, "[VERSION]\r\nLaunchVersion=2054\r\nFileName=launch.exe\r\nSha256=" +
                                   std::string(kLauncherSha256) + "\r\nSize=22\r\n");
  // Ending the server with SIGTERM must give exit status 0.
  EXPECT_EQ(server.Stop(SIGTERM), 0);
}

}  // namespace
