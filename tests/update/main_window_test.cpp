// The main window's own logic: controls and hit rectangles, the command line
// it reads, clicks, the queue of message boxes and the close routine.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/agent_table.h"
#include "platform/named_mutex.h"
#include "support/environment_variables.h"
#include "support/main_window_fixture.h"
#include "system/single_instance.h"
#include "update/update_flags.h"

namespace {

class MainWindowLogicTest : public MainWindowTest {
 protected:
  // Nothing closed the launcher: no quit request, the steps still polled,
  // the edition's mutex still held.
  void ExpectStillRunning(const TestMainWindow& window) {
    EXPECT_FALSE(Toolkit().QuitPending());
    EXPECT_TRUE(Toolkit().HasTimer(window, kTimerPollStep));
    os::MutexHandle probe = os::OpenMutexW(L"kelngszarnothvexa");
    EXPECT_TRUE(probe);
  }
};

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
  EXPECT_EQ(window.CurrentStep(), UpdateStep::LauncherVersion);
  EXPECT_EQ(window.Engine().Address(UpdateStep::LauncherVersion), UpdateServer() + L"mini/newlaunch/vexa/launch.ini");
  EXPECT_EQ(window.Engine().Address(UpdateStep::GameArchive), UpdateServer() + L"mini/zn.zip");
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
  ASSERT_TRUE(AcquireSingleInstance());
  G_IF_GAME_UPDATE_FINISH = false;
  window.DispatchClickAt({1150, 178});  // inside minimize and close
  EXPECT_TRUE(window.IsMinimized());
  // The close area holds the point too, but before the end of the updates
  // the click closes nothing.
  ExpectStillRunning(window);

  window.Show();
  window.DispatchClickAt({1148, 180});  // on the minimize rectangle's left edge
  EXPECT_FALSE(window.IsMinimized());

  // Through the cursor: the point is relative to the window's screen origin.
  window.MoveTo({100, 50});
  Toolkit().SetCursorPos({100 + 1160, 50 + 190});
  window.DispatchClick();
  EXPECT_TRUE(window.IsMinimized());

  // The drive button during a launcher download: message 11 and nothing else.
  g_bLauncherFileConsistent = false;
  window.DispatchClickAt({440, 610});
  EXPECT_TRUE(LogHas(L"MessageBox: 游戏正在更新，请稍后再试"));
  g_bLauncherFileConsistent = true;
  ExpectStillRunning(window);
}

// The drive button, once the launcher file is settled, opens the cache-drive
// dialog; only a confirmed choice of another drive moves the install folder.
TEST_F(MainWindowLogicTest, DriveButtonMovesTheInstallFolderOnlyOnAConfirmedChoice) {
  const struct {
    const char* name;
    const char* choice;    // what the player does in the dialog
    const char* question;  // and answers to the question before the move
    bool moved;
  } cases[] = {
      {"cancelled dialog", "cancel", "ok", false},
      {"drive D, question declined", "D", "cancel", false},
      {"drive D, confirmed", "D", "ok", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartProcess();
    TestMainWindow& window = OpenWindow();
    WriteInstallFile(L"launchBin.exe", "launcher");
    WriteInstallFile(L"zn.exe", "game");
    SetTestEnvironmentVariable("ZN_CACHE_DRIVE_CHOICE", c.choice);
    SetTestEnvironmentVariable("ZN_MESSAGEBOX_ANSWER", c.question);
    g_bLauncherFileConsistent = true;
    window.DispatchClickAt({440, 610});
    UnsetTestEnvironmentVariable("ZN_CACHE_DRIVE_CHOICE");
    UnsetTestEnvironmentVariable("ZN_MESSAGEBOX_ANSWER");
    // (A move takes the log along.)
    if (!c.moved) {
      EXPECT_TRUE(LogHas(L"DriveButton"));
    }
    EXPECT_EQ(std::filesystem::exists(m_drives.Native(L"D:\\vexazarnoth\\zn.exe")), c.moved);
    EXPECT_EQ(std::filesystem::exists(m_drives.Native(L"C:\\Zarnoth\\zn.exe")), !c.moved);
    EXPECT_EQ(m_settings->ReadPath(2), c.moved ? L"D:\\vexazarnoth\\" : L"");
    EndProcess();
  }
}

TEST_F(MainWindowLogicTest, CloseButtonClosesOnlyAfterTheUpdates) {
  TestMainWindow& window = OpenWindow();
  ASSERT_TRUE(AcquireSingleInstance());
  G_IF_GAME_UPDATE_FINISH = false;
  window.DispatchClickAt({1140, 160});
  ExpectStillRunning(window);

  G_IF_GAME_UPDATE_FINISH = true;
  window.DispatchClickAt({1140, 160});
  EXPECT_TRUE(Toolkit().QuitPending());
  EXPECT_FALSE(Toolkit().HasTimer(window, kTimerPollStep));
  // The edition's mutex is released by the close routine.
  os::MutexHandle probe = os::OpenMutexW(L"kelngszarnothvexa");
  EXPECT_FALSE(probe);
}

TEST_F(MainWindowLogicTest, ButtonsTakeTheMouseAndReportTheirClickToTheWindow) {
  TestMainWindow& window = OpenWindow();
  CTranslucentButton& minimize = window.MinimizeButton();
  const int rendersBefore = window.RenderRequestCount();
  EXPECT_EQ(minimize.CurrentImage(), 162);
  window.OnMouseMove({1160, 190});
  EXPECT_EQ(minimize.CurrentImage(), 161);  // hover
  window.OnLButtonDown({1160, 190});
  EXPECT_EQ(minimize.CurrentImage(), 160);  // pressed
  EXPECT_GT(window.RenderRequestCount(), rendersBefore);

  // The release reaches the window's click dispatch through the button.
  Toolkit().SetCursorPos({1160, 190});
  window.OnLButtonUp({1160, 190});
  EXPECT_TRUE(window.IsMinimized());
  EXPECT_EQ(minimize.CurrentImage(), 161);  // hover again
  window.OnMouseLeave();
  EXPECT_EQ(minimize.CurrentImage(), 162);

  // A release away from the pressed button leaves its normal look.
  window.Show();
  window.OnMouseMove({1160, 190});
  window.OnLButtonDown({1160, 190});
  Toolkit().SetCursorPos({700, 700});
  window.OnLButtonUp({700, 700});
  EXPECT_FALSE(window.IsMinimized());
  EXPECT_EQ(minimize.CurrentImage(), 162);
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
  EXPECT_EQ(window.Engine().Address(UpdateStep::LauncherVersion).rfind(UpdateServer(), 0), 0u);
  EXPECT_EQ(window.Engine().Address(UpdateStep::LauncherVersion).find(L"evil"), std::wstring::npos);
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

// A move that cannot be completed loses nothing: every file goes back, the
// old folder stays the install folder with the launcher in it, what was in
// the target before is untouched, and the player is told.
TEST_F(MainWindowLogicTest, AnIncompleteMoveLeavesTheInstallFolderWhereItWas) {
  const struct {
    const char* name;
    const wchar_t* target;
    const wchar_t* obstacle;  // made in the target before the move
    bool obstacleIsFolder;
  } cases[] = {
      {"file of the same name on another drive", L"D:\\Games\\Zarnoth\\", L"zn_Data\\level.dat", false},
      {"folder in a file's place on the same drive", L"C:\\Games\\Zarnoth\\", L"zn.exe", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartProcess();
    TestMainWindow& window = OpenWindow();
    ASSERT_TRUE(AcquireSingleInstance());
    WriteInstallFile(L"launchBin.exe", "launcher");
    WriteInstallFile(L"launch.exe", "installed");
    WriteInstallFile(L"zn.exe", "game");
    WriteInstallFile(L"zn_Data\\level.dat", "level");
    const std::filesystem::path obstacle = m_drives.Native(std::wstring(c.target) + c.obstacle);
    if (c.obstacleIsFolder) {
      std::filesystem::create_directories(obstacle);
    } else {
      WriteFileBytes(obstacle, "theirs");
    }

    window.MoveInstallFolder(c.target);

    for (const auto& [name, bytes] : {std::pair{L"launchBin.exe", "launcher"}, std::pair{L"launch.exe", "installed"},
                                      std::pair{L"zn.exe", "game"}, std::pair{L"zn_Data\\level.dat", "level"}}) {
      EXPECT_EQ(ReadFileBytes(m_drives.Native(InstallPath(name))), bytes);
    }
    if (c.obstacleIsFolder) {
      EXPECT_TRUE(std::filesystem::is_directory(obstacle));
    } else {
      EXPECT_EQ(ReadFileBytes(obstacle), "theirs");
    }
    // Nothing of the tree stays behind in the target.
    for (const wchar_t* name : {L"launch.exe", L"launchBin.exe"}) {
      EXPECT_FALSE(std::filesystem::exists(m_drives.Native(std::wstring(c.target) + name))) << Utf8(name);
    }
    EXPECT_EQ(m_settings->ReadPath(2), L"");
    EXPECT_TRUE(LogHas(L"MessageBox:zn_update_tests 移动游戏目录失败，游戏文件仍保留在原目录：C:\\Zarnoth\\"));
    ExpectStillRunning(window);
    ReleaseSingleInstance();
  }
}
