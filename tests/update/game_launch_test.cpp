// The game's command line and its start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/file_names.h"
#include "platform/registry.h"
#include "platform/test_child_program.h"
#include "support/main_window_fixture.h"
#include "system/machine_identity.h"
#include "update/update_flags.h"

namespace {

// Reads the first adapter address into a zero-filled buffer and widens it byte by byte up to the
// first NUL, so a call that writes nothing gives an empty string; the expected command lines embed
// this text after "mac=".
std::wstring FirstMac() {
  char buffer[260] = {};
  GetFirstMacAddress(buffer, sizeof buffer);
  return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

// The process's current folder for one test (FullClient.txt is looked up there).
class ScopedCurrentFolder {
 public:
  // The previous folder is taken in the initialiser list, before the body switches, and the folder
  // is created first so the switch does not fail on a fresh test root.
  explicit ScopedCurrentFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path()) {
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  // Restores the folder on scope exit so later tests do not resolve relative paths, such as
  // FullClient.txt, against this test's folder.
  ~ScopedCurrentFolder() { std::filesystem::current_path(m_previous); }

 private:
  std::filesystem::path m_previous;
};

class GameLaunchTest : public MainWindowTest {
 protected:
  // A stand-in game that records its parameter text and its current folder
  // (the tests' stand-in program, helpers/zn_test_child.cpp).
  void InstallRecordingGame() const { test_child::Install(m_drives, InstallPath(kGameExeName)); }
  // One of its records, once it has written them all.
  std::string GameRecord(const char* suffix) const {
    // Records sit beside the game executable on the real disk and are named after it plus a
    // suffix.
    const std::filesystem::path game = m_drives.Native(InstallPath(kGameExeName));
    // Blocks until the ".args" record exists, and only then reads the requested record.
    test_child::WaitUntil([&] { return std::filesystem::exists(game.string() + ".args"); });
    return ReadFileBytes(game.string() + suffix);
  }
  // A login accepted after the updates, against the server in use.
  void LogInWith(TestMainWindow& window, const std::wstring& query) {
    // With this flag set, the callback goes on to start the game instead of keeping the address
    // and waiting.
    G_IF_GAME_UPDATE_FINISH = true;
    window.OnVexaLoginCallback(UpdateServer() + L"?" + query);
  }
  // The exact parameter text: resserver, mac, FullClient and GameName in that order, then "&" and
  // the query; for "a=1" with FullClient false this ends
  // "...&FullClient=false&GameName=Kordrath&a=1", and an empty query leaves the line ending in
  // "&".
  std::wstring ExpectedLine(const std::wstring& fullClient, const std::wstring& query) const {
    return L"?resserver=" + UpdateServer() + L"&mac=" + FirstMac() + L"&FullClient=" + fullClient +
           L"&GameName=Kordrath&" + query;
  }
  std::wstring RegistryText(const std::wstring& name) const {
    os::RegistryKeyHandle key = os::RegOpenCurrentUserKey(L"SOFTWARE\\TALV\\ZN\\Client");
    std::vector<uint8_t> data;
    uint32_t type = 0;
    if (!key || !os::RegQueryValueExW(*key, name, type, data, 4096)) return L"<none>";
    std::wstring text;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
      // Each UTF-16 unit is two bytes, low byte first, so the bytes 0x43, 0x00 give 'C'; decoding
      // stops at the first zero unit, and a trailing odd byte is ignored.
      const wchar_t unit = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
      if (unit == 0) break;
      text.push_back(unit);
    }
    return text;
  }
};

TEST_F(GameLaunchTest, StartsTheGameInTheInstallFolderWithTheExactLine) {
  // The current folder is set elsewhere so that the game's own current folder, the install folder,
  // is shown to be chosen independently of it.
  const ScopedCurrentFolder here(m_drives.root() / "work");
  TestMainWindow& window = OpenWindow();
  InstallRecordingGame();
  const std::wstring query = L"ip=10.0.0.1&port=7000&uid=42&agent=2&sign=abc";
  LogInWith(window, query);

  const std::wstring expected = ExpectedLine(L"false", query);
  EXPECT_EQ(GameRecord(".parameters"), Utf8(expected));
  EXPECT_EQ(GameRecord(".cwd"), m_drives.Native(L"C:\\Zarnoth").string() + "\n");
  EXPECT_EQ(window.LoginQuery(), query);
  EXPECT_TRUE(LogHas(L"资源服务器没有发生变化，准备启动游戏！"));
  EXPECT_TRUE(LogHas(L"微端参数：" + expected));
  EXPECT_TRUE(LogHas(L"微端路径：C:\\Zarnoth\\zn.exe"));
}

TEST_F(GameLaunchTest, FullClientFileInTheCurrentFolderSwitchesTheFullClientOn) {
  const ScopedCurrentFolder here(m_drives.root() / "work");
  // An empty file is enough, so the file's presence decides and not its content.
  WriteFileBytes(m_drives.root() / "work" / "FullClient.txt", "");
  // The install folder's copy is not the one that counts.
  TestMainWindow& window = OpenWindow();
  LogInWith(window, L"a=1");
  EXPECT_EQ(window.BuildGameCommandLine(), ExpectedLine(L"true", L"a=1"));
}

TEST_F(GameLaunchTest, FullClientFileInTheInstallFolderOnlyDoesNotCount) {
  const ScopedCurrentFolder here(m_drives.root() / "work");
  WriteInstallFile(L"FullClient.txt", "");
  TestMainWindow& window = OpenWindow();
  LogInWith(window, L"a=1");
  EXPECT_EQ(window.BuildGameCommandLine(), ExpectedLine(L"false", L"a=1"));
}

TEST_F(GameLaunchTest, EmptyLoginQueryLeavesTheTrailingAmpersand) {
  const ScopedCurrentFolder here(m_drives.root() / "work");
  TestMainWindow& window = OpenWindow();
  LogInWith(window, L"");
  EXPECT_EQ(window.BuildGameCommandLine(), ExpectedLine(L"false", L""));
  EXPECT_EQ(window.BuildGameCommandLine().back(), L'&');
}

struct MarkerCase {
  const char* label;
  const wchar_t* launcherLine;  // sets m_nUpdateLaunchCount
  const wchar_t* expectedQuery;
};

class RelaunchMarkerTest : public GameLaunchTest, public ::testing::WithParamInterface<MarkerCase> {};

// The login query always carries both markers; what remains depends on the count given on the
// launcher's own command line.
TEST_P(RelaunchMarkerTest, RemovesOnlyTheMarkersOfThisRelaunch) {
  const ScopedCurrentFolder here(m_drives.root() / "work");
  TestMainWindow& window = OpenWindow(GetParam().launcherLine);
  LogInWith(window, L"ip=1&port=2&UpdateLaunch=true&UpdateLaunchCount=2");
  EXPECT_EQ(window.BuildGameCommandLine(), ExpectedLine(L"false", GetParam().expectedQuery));
}

// Across the three cases "&UpdateLaunch=true" is always removed, while "&UpdateLaunchCount=2" is
// removed only when the launcher's own count is also 2; the label becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelaunchMarkerTest,
    ::testing::Values(MarkerCase{"CountTwo", L"&UpdateLaunch=true&UpdateLaunchCount=2", L"ip=1&port=2"},
                      MarkerCase{"CountOne", L"&UpdateLaunch=true&UpdateLaunchCount=1",
                                 L"ip=1&port=2&UpdateLaunchCount=2"},
                      MarkerCase{"NoRelaunch", L"", L"ip=1&port=2&UpdateLaunchCount=2"}),
    [](const auto& info) { return std::string(info.param.label); });

// Everything after "GameUrl=" is captured, markers included, and the markers are removed only when
// the game line is built.
TEST_F(GameLaunchTest, CapturedAddressFromASelfUpdateLosesItsMarkers) {
  const ScopedCurrentFolder here(m_drives.root() / "work");
  const std::wstring address = UpdateServer() + L"?ip=1&port=2&userid=3&fatigue=0&signature=s";
  TestMainWindow& window = OpenWindow(L"GameUrl=" + address + L"&UpdateLaunch=true&UpdateLaunchCount=2");
  EXPECT_EQ(window.CapturedLoginUrl(), address + L"&UpdateLaunch=true&UpdateLaunchCount=2");
  G_IF_GAME_UPDATE_FINISH = true;
  window.OnVexaLoginCallback(window.CapturedLoginUrl());
  EXPECT_EQ(window.BuildGameCommandLine(),
            ExpectedLine(L"false", L"ip=1&port=2&userid=3&fatigue=0&signature=s"));
}

// Calls LaunchGame directly with the default edition; the key's default value gets the game path
// and "version" gets the configured version.
TEST_F(GameLaunchTest, PortalEditionRecordsTheGameInTheRegistry) {
  TestMainWindow& window = OpenWindow();
  m_config->m_strVersion = L"1.0.7";
  window.LaunchGame();
  EXPECT_EQ(RegistryText(L""), L"C:\\Zarnoth\\zn.exe");
  EXPECT_EQ(RegistryText(L"version"), L"1.0.7");
}

// Each edition still logs the game path but writes no record; resetting the window before the next
// round makes OpenWindow build a new one for the next agent.
TEST_F(GameLaunchTest, OtherEditionsNeverWriteTheRegistryRecord) {
  for (int agent : {3, 8}) {
    StartProcess(agent);
    TestMainWindow& window = OpenWindow();
    window.LaunchGame();
    EXPECT_EQ(RegistryText(L""), L"<none>") << agent;
    EXPECT_TRUE(LogHas(L"微端路径：C:\\Zarnoth\\zn.exe")) << agent;
    m_window.reset();
  }
}

// While the launcher file is not settled, the start only shows a message and logs no parameter
// line; once it is settled, one start logs exactly one line and the game receives parameters.
TEST_F(GameLaunchTest, GameWaitsWhileANewLauncherIsBeingInstalled) {
  TestMainWindow& window = OpenWindow();
  InstallRecordingGame();
  g_bLauncherFileConsistent = false;
  window.StartGameIfAllowed();
  EXPECT_TRUE(LogHas(L"MessageBox: 游戏正在更新，请稍后再试"));
  EXPECT_TRUE(LogLinesStartingWith(L"微端参数：").empty());

  g_bLauncherFileConsistent = true;
  window.StartGameIfAllowed();
  EXPECT_EQ(LogLinesStartingWith(L"微端参数：").size(), 1u);
  EXPECT_FALSE(GameRecord(".parameters").empty());
}

}  // namespace
