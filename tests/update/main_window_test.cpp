// The main window's own logic: controls and hit rectangles, the command line
// it reads, clicks, the queue of message boxes and the close routine.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/single_instance.h"
#include "config/agent_table.h"
#include "platform/named_mutex.h"
#include "support/main_window_fixture.h"
#include "ui/event_loop.h"
#include "update/update_flags.h"

namespace {

class MainWindowLogicTest : public MainWindowTest {};

}  // namespace

TEST_F(MainWindowLogicTest, ControlsGetTheirImagesPlacesAndHitRectangles) {
  TestMainWindow& window = OpenWindow();
  EXPECT_EQ(window.Caption(), L"Kordrath");
  EXPECT_EQ(window.MinimizeButton().GetImages().hover, 161);
  EXPECT_EQ(window.CloseButton().Left(), 1132);
  EXPECT_FLOAT_EQ(window.ProgressBar().GetPos(), 0.01f);
  EXPECT_EQ(window.ProgressBar().Width(), 705);
  EXPECT_EQ(window.DriveRect().height, 28);  // wider than the button itself
  EXPECT_FALSE(window.QQStartButton().IsVisible());
  EXPECT_EQ(window.QQStartRect().width, 0);
  EXPECT_EQ(window.CurrentStep(), 1);
  EXPECT_EQ(window.m_launchIni, UpdateServer() + L"mini/newlaunch/vexa/launch.ini");
  EXPECT_EQ(window.m_gameZip, UpdateServer() + L"mini/zn.zip");
}

TEST_F(MainWindowLogicTest, HallEditionShowsItsStartButtonDisabledUntilTheUpdatesEnd) {
  StartProcess(8);
  TestMainWindow& window = OpenWindow();
  EXPECT_TRUE(window.QQStartButton().IsVisible());
  EXPECT_FALSE(window.QQStartButton().IsEnabled());
  EXPECT_EQ(window.QQStartButton().GetImages().disabled, 223);
  EXPECT_EQ(window.QQStartRect().left, 976);
}

TEST_F(MainWindowLogicTest, ClicksActOnEveryRectangleThatHoldsThePointStrictly) {
  TestMainWindow& window = OpenWindow();
  G_IF_GAME_UPDATE_FINISH = false;
  window.DispatchClickAt(1150, 178);  // inside minimize and close
  EXPECT_TRUE(window.IsMinimized());
  EXPECT_TRUE(LogLinesStartingWith(L"ExitInstance").empty());

  window.Show();
  window.DispatchClickAt(1148, 180);  // on the minimize rectangle's left edge
  EXPECT_FALSE(window.IsMinimized());

  // Through the cursor: the point is relative to the window's screen origin.
  window.MoveTo({100, 50});
  ui::SetCursorPos({100 + 1160, 50 + 190});
  window.DispatchClick();
  EXPECT_TRUE(window.IsMinimized());

  // The drive button during a launcher download: message 11 and nothing else.
  g_bLauncherFileConsistent = false;
  window.DispatchClickAt(440, 610);
  EXPECT_TRUE(LogHas(L"MessageBox: 游戏正在更新，请稍后再试"));
  g_bLauncherFileConsistent = true;
}

TEST_F(MainWindowLogicTest, CloseButtonClosesOnlyAfterTheUpdates) {
  TestMainWindow& window = OpenWindow();
  G_IF_GAME_UPDATE_FINISH = false;
  window.DispatchClickAt(1140, 160);
  EXPECT_EQ(window.CurrentStep(), 1);
  G_IF_GAME_UPDATE_FINISH = true;
  // The edition's mutex is released by the close routine.
  ASSERT_TRUE(AcquireSingleInstance());
  window.DispatchClickAt(1140, 160);
  os::MutexHandle probe = os::OpenMutexW(L"kelngszarnothvexa");
  EXPECT_FALSE(probe);
}

TEST_F(MainWindowLogicTest, QueuedMessageBoxesAreShownOneAfterAnotherByTimer5) {
  TestMainWindow& window = OpenWindow();
  window.QueueMessageBox(L"first");
  window.QueueMessageBox(L"second");
  EXPECT_EQ(window.MessageBoxQueue().size(), 2u);
  window.OnTimer(kTimerMessageBoxQueue);
  EXPECT_TRUE(LogHas(L"MessageBox:zn_update_tests first"));
  EXPECT_FALSE(LogHas(L"MessageBox:zn_update_tests second"));
  window.OnTimer(kTimerMessageBoxQueue);
  EXPECT_TRUE(LogHas(L"MessageBox:zn_update_tests second"));
  EXPECT_TRUE(window.MessageBoxQueue().empty());
  window.OnTimer(kTimerMessageBoxQueue);  // an empty queue shows nothing
  EXPECT_EQ(LogLinesStartingWith(L"MessageBox:").size(), 2u);
}

TEST_F(MainWindowLogicTest, CommandLineOfASelfUpdateRestoresTheLoginAndTheCount) {
  const std::wstring login = UpdateServer() + L"?ip=1&port=2&userid=u&fatigue=0&signature=s";
  TestMainWindow& window =
      OpenWindow(L"GameUrl=" + login + L"&UpdateLaunch=true&UpdateLaunchCount=2");
  EXPECT_EQ(window.CapturedLoginUrl(), login + L"&UpdateLaunch=true&UpdateLaunchCount=2");
  EXPECT_EQ(window.UpdateLaunchCount(), 2);
  EXPECT_EQ(m_config->GetResUrl(), UpdateServer());
  EXPECT_TRUE(LogHas(L"m_nUpdateLaunchCount=2"));
}

TEST_F(MainWindowLogicTest, UntrustedGameUrlLeavesTheEditionsUpdateServer) {
  TestMainWindow& window = OpenWindow(L"GameUrl=http://evil.example.net/zarnoth/?ip=1&port=2&userid=u&fatigue=0&signature=s");
  EXPECT_EQ(window.CapturedLoginUrl(), L"");
  EXPECT_EQ(window.m_launchIni.rfind(UpdateServer(), 0), 0u);
  EXPECT_EQ(window.m_launchIni.find(L"evil"), std::wstring::npos);
}

TEST_F(MainWindowLogicTest, MovingToTheSameFolderDoesNothing) {
  TestMainWindow& window = OpenWindow();
  WriteInstallFile(L"zn.exe", "game");
  window.MoveInstallFolder(L"C:\\Zarnoth\\");
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"C:\\Zarnoth\\zn.exe")), "game");
  EXPECT_EQ(m_settings->ReadPath(2), L"");
}

TEST_F(MainWindowLogicTest, MovingTheInstallFolderTakesTheGameAlongAndRemembersIt) {
  TestMainWindow& window = OpenWindow();
  WriteInstallFile(L"launchBin.exe", "launcher");
  WriteInstallFile(L"zn.exe", "game");
  WriteInstallFile(L"zn_Data\\level.dat", "level");
  window.MoveInstallFolder(L"D:\\Games\\Zarnoth\\");
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"D:\\Games\\Zarnoth\\zn.exe")), "game");
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"D:\\Games\\Zarnoth\\zn_Data\\level.dat")), "level");
  // The running launcher becomes the new folder's launch.exe.
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"D:\\Games\\Zarnoth\\launch.exe")), "launcher");
  EXPECT_FALSE(std::filesystem::exists(m_drives.Native(L"C:\\Zarnoth")));
  EXPECT_EQ(m_settings->ReadPath(2), L"D:\\Games\\Zarnoth\\");
}
