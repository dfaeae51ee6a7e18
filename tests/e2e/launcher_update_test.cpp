// Whole launcher runs: install, update and start the game from a local
// update server, and the ways an update can fail.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/launcher_run.h"
#include "support/child_process.h"
#include "support/launcher_test.h"

namespace fs = std::filesystem;

namespace {

// Fixture for whole launcher runs; it only adds a reader for the launcher's captured standard
// error, which the tests print when a run fails and search for message box text.
class LauncherUpdateTest : public LauncherRun {
 protected:
  // Rereads m_launcherStderr on each call, so it holds what the launcher has written there by the
  // time of the call.
  std::string Stderr() const { return ReadFileBytes(m_launcherStderr); }
};

}  // namespace

// Three runs against one server: the first downloads both version files and the archive, the
// second finds the game current and fetches no archive, and the third sees a new GameVersion and
// fetches the archive under its new name.
TEST_F(LauncherUpdateTest, FirstInstallThenNothingToDownloadThenANewGameVersion) {
  Publish({});
  Serve();
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << Stderr();
  // The order matters: the launcher's version file first, then the game's version file, then the
  // archive it names.
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                "GET /vexa/zarnoth/mini/zn.ini 200",
                                "GET /vexa/zarnoth/mini/zn.zip 200"}));
  EXPECT_EQ(ReadFileBytes(Install("zn_Data/level1.dat")), std::string(100000, 'L'));
  EXPECT_TRUE(fs::exists(Install("zn.exe")));
  EXPECT_TRUE(fs::exists(Install("zn.ini")));
  EXPECT_TRUE(fs::exists(Install("launch.ini")));
  // After the install neither the downloaded archive nor the temporary game version file
  // znTemo.ini is left in the install folder.
  EXPECT_FALSE(fs::exists(Install("zn.zip")));
  EXPECT_FALSE(fs::exists(Install("znTemo.ini")));
  EXPECT_EQ(GameCommandLines(), (std::vector<std::string>{ExpectedGameLine()}));
  EXPECT_EQ(LogLines().back(), "ExitInstance:launchBin");

  // m_gameRecord holds what each started game recorded; removing it lets the next GameCommandLines
  // check see only the next run's start.
  fs::remove(m_gameRecord);
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << Stderr();
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                "GET /vexa/zarnoth/mini/zn.ini 200"}));
  EXPECT_EQ(GameCommandLines(), (std::vector<std::string>{ExpectedGameLine()}));

  PublishOptions newer;
  newer.gameVersion = "1.0.1";
  // A new archive name shows that the launcher fetches the archive the published game version file
  // names, not a fixed zn.zip.
  newer.archiveName = "zn_1.0.1.zip";
  Publish(newer);
  fs::remove(m_gameRecord);
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << Stderr();
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                "GET /vexa/zarnoth/mini/zn.ini 200",
                                "GET /vexa/zarnoth/mini/zn_1.0.1.zip 200"}));
  EXPECT_EQ(ReadFileBytes(Install("zn_Data/version.txt")), "1.0.1");
  EXPECT_EQ(GameCommandLines().size(), 1u);
}

// With the game version file missing, the launcher asks for it three times, shows a download
// failure box with the URL, the target C:\vexazarnoth\znTemo.ini and error code 6, starts no game
// and still exits with 0.
TEST_F(LauncherUpdateTest, MissingGameVersionFileIsAskedThreeTimesThenGivenUp) {
  Publish({});
  fs::remove(m_serverRoot / "vexa/zarnoth/mini/zn.ini");
  Serve();
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0);
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                "GET /vexa/zarnoth/mini/zn.ini 404",
                                "GET /vexa/zarnoth/mini/zn.ini 404",
                                "GET /vexa/zarnoth/mini/zn.ini 404"}));
  const std::string expectedBox = "MessageBox:文件下载失败 从" + ServerUrl("vexa/zarnoth/mini/zn.ini") +
                                  "\n下载到：C:\\vexazarnoth\\znTemo.ini\n错误码：6";
  EXPECT_NE(Stderr().find(expectedBox), std::string::npos) << Stderr();
  EXPECT_TRUE(GameCommandLines(false).empty());
  EXPECT_EQ(LogLines().back(), "ExitInstance:launchBin");
}

// Version 2055 makes the installed launcher out of date; it is published as launch.txt, but after
// the rename the server holds only launch.exe.
TEST_F(LauncherUpdateTest, OutOfDateLauncherIsFetchedUnderItsAlternateNamesAndStarted) {
  PublishOptions options;
  options.launcherVersion = "2055";
  options.launcherName = "launch.txt";
  Publish(options);
  // Only the ".exe" name exists: the launcher must try .txt, .doc, then .exe.
  fs::rename(m_serverRoot / "vexa/zarnoth/mini/newlaunch/vexa/launch.txt",
             m_serverRoot / "vexa/zarnoth/mini/newlaunch/vexa/launch.exe");
  Serve();
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << Stderr();
  EXPECT_EQ(TakeRequests(), (std::vector<std::string>{
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.txt 404",
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.doc 404",
                                "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.exe 200"}));
  // The new launcher (here the recording demo program) was installed and
  // started with the hand-over markers and the captured login.
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), ReadFileBytes(std::string(ZN_BIN_DIR) + "/zn-demo-game"));
  // The new launcher is started with the login parameters plus UpdateLaunch=true and
  // UpdateLaunchCount=1, counting the self-updates in a row.
  EXPECT_EQ(GameCommandLines(),
            (std::vector<std::string>{"GameUrl=" + LoginUrl() + "&UpdateLaunch=true&UpdateLaunchCount=1"}));
  EXPECT_TRUE(fs::exists(Install("launch.ini")));
  EXPECT_FALSE(fs::exists(Install("znTemp.exe")));
}

// Started with UpdateLaunchCount=3, the launcher reads its version file but fetches no launcher
// although 2055 is published, logs the limit it hit, and starts the game without the markers.
TEST_F(LauncherUpdateTest, ThirdSelfUpdateInARowIsNotAttempted) {
  PublishOptions options;
  options.launcherVersion = "2055";
  Publish(options);
  Serve();
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl() + "&UpdateLaunch=true&UpdateLaunchCount=3"), 0) << Stderr();
  const std::vector<std::string> requests = TakeRequests();
  EXPECT_EQ(requests.front(), "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200");
  for (const std::string& request : requests) EXPECT_EQ(request.find("launch.exe"), std::string::npos);
  EXPECT_TRUE(LogHas("m_nUpdateLaunchCount >= 3"));
  // The markers are not passed on to the game.
  EXPECT_EQ(GameCommandLines(), (std::vector<std::string>{ExpectedGameLine()}));
}

// The same copy of sleep, named zn.exe, is started twice; RunLauncher's second argument answers
// the box that asks to close the running game.
TEST_F(LauncherUpdateTest, RunningGameIsClosedOnlyWhenThePlayerAgrees) {
  Publish({});
  Serve();
  // A "zn.exe" that keeps running.
  const fs::path runningGame = m_work / "running" / "zn.exe";
  fs::create_directories(runningGame.parent_path());
  fs::copy_file("/bin/sleep", runningGame);
  ChildOptions sleeper;
  sleeper.argv = {runningGame.string(), "60"};

  const pid_t refused = StartChild(sleeper);
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl(), "no"), 0);
  EXPECT_NE(Stderr().find("MessageBox: 游戏需要更新，请先关闭游戏，是否关闭？"), std::string::npos);
  // On a refusal the run stops after the two version files.
  EXPECT_EQ(TakeRequests().size(), 2u);  // no archive
  // A wait of 100 ms that times out gives -1, so the refused game was still running.
  EXPECT_EQ(WaitChild(refused, 100), -1);  // still running (killed by the wait)

  const pid_t agreed = StartChild(sleeper);
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl(), "yes"), 0);
  // Any result but -1 within 5 s means the game ended; only then is the archive fetched and the
  // game started again.
  EXPECT_NE(WaitChild(agreed, 5000), -1);  // ended by the launcher
  EXPECT_EQ(TakeRequests().back(), "GET /vexa/zarnoth/mini/zn.zip 200");
  EXPECT_EQ(GameCommandLines(), (std::vector<std::string>{ExpectedGameLine()}));
}

// The downloaded 2055 launcher cannot replace the running launch.exe, so that file keeps its old
// bytes, a failure box is written, no game starts and the launcher still ends with 0.
TEST_F(LauncherUpdateTest, NewLauncherThatCannotBePutInPlaceKeepsTheInstalledOne) {
  PublishOptions options;
  options.launcherVersion = "2055";
  Publish(options);
  Serve();
  // The installed launcher is running (a program's image cannot be replaced),
  // so the new one cannot take its place.
  fs::copy_file("/bin/sleep", Install("launch.exe"), fs::copy_options::overwrite_existing);
  ChildOptions installed;
  installed.argv = {Install("launch.exe").string(), "60"};
  const pid_t running = StartChild(installed);
  const std::string before = ReadFileBytes(Install("launch.exe"));
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << Stderr();
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), before);
  EXPECT_FALSE(fs::exists(Install("znTemp.exe")));
  EXPECT_NE(Stderr().find("\n更新失败！请从官网重新下载微端。"), std::string::npos) << Stderr();
  EXPECT_TRUE(GameCommandLines(false).empty());
  EXPECT_EQ(LogLines().back(), "ExitInstance:launchBin");
  // The running copy of sleep is stopped last, after every check on the installed file.
  StopChild(running);
}
