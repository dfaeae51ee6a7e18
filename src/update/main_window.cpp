#include <cstdlib>
#include <cwchar>

#include "app/application_name.h"
#include "app/command_line.h"
#include "app/single_instance.h"
#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/build_constants.h"
#include "config/config.h"
#include "config/file_names.h"
#include "config/install_folder.h"
#include "config/launch_settings.h"
#include "config/log.h"
#include "config/message_table.h"
#include "deploy_profile.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/special_folders.h"
#include "system/desktop_shortcut.h"
#include "system/directory_tree.h"
#include "system/logged_file_ops.h"
#include "system/process_control.h"
#include "ui/event_loop.h"
#include "ui/message_box.h"
#include "update/demo_translucent_dlg.h"
#include "update/trusted_update_server.h"
#include "update/update_flags.h"
#include "web/demo_standard_dlg.h"
#include "web/dialog_select_server.h"

namespace {

constexpr int kMainDialogTemplate = 102;
constexpr const wchar_t* kPngType = L"PNG";

}  // namespace

CDemoTranslucentDlg::CDemoTranslucentDlg(int backgroundImageId, const wchar_t* imageType,
                                         std::wstring commandLine)
    : CTranslucentDialog(kMainDialogTemplate, backgroundImageId, imageType),
      m_strCommandLine(std::move(commandLine)) {}

CDemoTranslucentDlg::~CDemoTranslucentDlg() {
  // The server window and the companion belong to this window and go with it.
  delete CDialogSelectServer::getSingletonPtr();
  DestroyCompanion();
}

std::unique_ptr<CStandardDialog> CDemoTranslucentDlg::NewCompanionDialog() {
  return std::make_unique<CDemoStandardDlg>(this);
}

std::wstring CDemoTranslucentDlg::OwnExecutablePath() const { return os::GetModuleFileNameW(); }

CDemoStandardDlg* CDemoTranslucentDlg::StandardDialog() const {
  return static_cast<CDemoStandardDlg*>(Companion());
}

void CDemoTranslucentDlg::SetLabelText(int labelId, const std::wstring& text) {
  if (CDemoStandardDlg* companion = StandardDialog()) companion->Label(labelId).SetWindowText(text);
}

void CDemoTranslucentDlg::ShowLabel(int labelId, bool visible) {
  if (CDemoStandardDlg* companion = StandardDialog()) companion->Label(labelId).ShowWindow(visible);
}

void CDemoTranslucentDlg::SetUpChildControls() {
  m_strLauncherBuild = FormatWide(L"%d", kLauncherBuildNumber);

  m_btnMinimize.LoadImageList(kPngType, {162, 162, 161, 160});
  AddTranslucentWnd(&m_btnMinimize);
  m_btnMinimize.Place(1148, 175, 29, 33);
  m_rcMinimize = {1148, 175, 29, 29};
  m_btnClose.LoadImageList(kPngType, {163, 163, 164, 165});
  AddTranslucentWnd(&m_btnClose);
  m_btnClose.Place(1132, 147, 32, 34);
  m_rcClose = {1132, 147, 32, 34};
  m_progressBar.SetFillImage(kPngType, 186);
  AddTranslucentWnd(&m_progressBar);
  m_progressBar.Place(431, 585, 705, 13);
  m_progressBar.SetPos(0.01f);
  m_btnDrive.LoadImageList(kPngType, {199, 199, 200, 198});
  AddTranslucentWnd(&m_btnDrive);
  m_btnDrive.Place(432, 603, 28, 17);
  m_rcDrive = {432, 603, 28, 28};

  if (GetAgent() == 8) {
    m_btnQQStart.LoadImageList(kPngType, {220, 223, 221, 222});
    AddTranslucentWnd(&m_btnQQStart);
    m_btnQQStart.Place(976, 512, 147, 62);
    m_rcQQStart = {976, 512, 147, 62};
    m_btnQQStart.EnableWindow(false);
  } else {
    m_btnQQStart.ShowWindow(false);
  }

  std::wstring workingCopy = m_strCommandLine;
  const size_t gameUrlAt = workingCopy.find(kGameUrlMarker);
  if (gameUrlAt != std::wstring::npos) {
    WriteLog(workingCopy);
    std::wstring captured = workingCopy.substr(gameUrlAt + std::wcslen(kGameUrlMarker));
    size_t serverStart = gameUrlAt + std::wcslen(kGameUrlMarker);
    if (GetAgent() == 8 && captured.find(deploy::QQ_APP_HOST_MARKER) != std::wstring::npos) {
      captured = AdjustLoginUrl(captured);
      workingCopy = kGameUrlMarker + captured;
      // The address now starts right after the marker of the rewritten copy.
      serverStart = std::wcslen(kGameUrlMarker);
    }
    const size_t question = workingCopy.find(L'?');
    const std::wstring resUrl = question != std::wstring::npos && question >= serverStart
                                    ? workingCopy.substr(serverStart, question - serverStart)
                                    : std::wstring();
    if (IsTrustedUpdateServer(resUrl)) {
      m_strVexaUrl = captured;
      WriteLog(L"m_strVexaUrl=" + m_strVexaUrl);
      Config::getSingleton().SetResUrl(resUrl);
      WriteLog(L"m_resUrl=" + resUrl);
    } else {
      // Only an update server of ours may be handed to us; the edition's own stays.
      WriteLog(L"Untrusted GameUrl refused: " + captured);
    }
  }
  const size_t countAt = workingCopy.find(kUpdateLaunchCountMarker);
  if (countAt != std::wstring::npos) {
    m_nUpdateLaunchCount = static_cast<int>(
        std::wcstol(workingCopy.c_str() + countAt + std::wcslen(kUpdateLaunchCountMarker), nullptr, 10));
    WriteLogF(L"m_nUpdateLaunchCount=%d", m_nUpdateLaunchCount);
  }
  WriteLog(L"GetCommandLine:" + workingCopy);

  if (GetAgent() == 8) BuildLocalLastServer();
  InitDownloadUrl();
  CleanUpTempLauncher();
  ui::SetTimer(*this, kTimerPollStep, 100);
  ui::SetTimer(*this, kTimerSpeedDisplay, 1000);
  ui::SetTimer(*this, kTimerKeepIdle, 10);
  const std::wstring installFolder = GetInstallFolder();
  if (!os::PathFileExistsW(installFolder)) os::CreateDirectoryW(installFolder);
  SetCaption(GetAgentTitle(GetAgent()));
  m_nCurrentStep = 0;
  SetStep(kStepLauncherVersion);
}

void CDemoTranslucentDlg::OnTimer(uint32_t id) {
  switch (id) {
    case kTimerPollStep:
      PollStep(m_nCurrentStep);
      break;
    case kTimerSpeedDisplay:
      UpdateSpeedDisplay();
      break;
    case kTimerMessageBoxQueue:
      ShowNextQueuedMessageBox();
      break;
    default:
      break;
  }
}

void CDemoTranslucentDlg::OnCloseRequest() {
  WriteLog(L"OnCloseRequest");
  CloseLauncher(kCloseGiveUp);
}

void CDemoTranslucentDlg::DispatchClick() {
  const ui::Point cursor = ui::GetCursorPos();
  const ui::Point origin = ScreenOrigin();
  DispatchClickAt(cursor.x - origin.x, cursor.y - origin.y);
}

void CDemoTranslucentDlg::DispatchClickAt(int x, int y) {
  if (m_rcMinimize.Contains(x, y)) Minimize();
  if (m_rcClose.Contains(x, y) && G_IF_GAME_UPDATE_FINISH) CloseLauncher(kCloseGiveUp);
  if (m_rcQQStart.Contains(x, y) && GetAgent() == 8) {
    m_btnQQStart.EnableWindow(false);
    RequestRecommendedServer();
  }
  if (m_rcDrive.Contains(x, y)) {
    if (g_bLauncherFileConsistent) {
      // The drive-choice dialog comes with the window toolkit; until then the
      // click is only recorded.
      WriteLog(L"DriveButton");
    } else {
      ui::MessageBox(nullptr, GetMessage(11), L"", ui::MessageBoxButtons::Ok);
    }
  }
}

void CDemoTranslucentDlg::QueueMessageBox(const std::wstring& text) {
  m_messageBoxQueue.push_back(text);
  ui::SetTimer(*this, kTimerMessageBoxQueue, 100);
}

void CDemoTranslucentDlg::ShowNextQueuedMessageBox() {
  if (m_messageBoxQueue.empty()) return;
  ui::KillTimer(*this, kTimerMessageBoxQueue);
  const std::wstring text = m_messageBoxQueue.front();
  m_messageBoxQueue.pop_front();
  ui::MessageBox(this, text, GetApplicationName(), ui::MessageBoxButtons::Ok);
  if (!m_messageBoxQueue.empty()) ui::SetTimer(*this, kTimerMessageBoxQueue, 100);
}

void CDemoTranslucentDlg::CloseLauncher(int closeCode) {
  ui::KillTimer(*this, kTimerPollStep);
  ui::KillTimer(*this, kTimerSpeedDisplay);
  ui::PostQuitMessage(0);
  ReleaseSingleInstance();
  if (closeCode == kCloseHandOver) return;
  if (closeCode == kCloseGiveUp) RaiseExitSignal();
  if (closeCode == kCloseGameStarted) RaiseCloseSignal();
  if (IsQQAgent()) {
    LaunchSettings::getSingleton().WriteCmdLine(GetAgent(), L"");
    WriteLog(L"Clear CmdLine");
  }
}

void CDemoTranslucentDlg::CleanUpTempLauncher() {
  const std::wstring workingFolder = os::GetCurrentDirectoryW();
  if (FindProcessByName(kNewLauncherTempName) != 0) {
    MoveFileLogged(OwnExecutablePath(), workingFolder + L"\\" + kLauncherExeName);
  } else if (os::PathFileExistsW(workingFolder + kNewLauncherTempPath)) {
    os::SetFileAttributesW(workingFolder + kNewLauncherTempPath, os::kFileAttributeNormal);
    DeleteFileLogged(workingFolder + kNewLauncherTempPath);
  }
}

void CDemoTranslucentDlg::MoveInstallFolder(const std::wstring& folder) {
  const std::wstring installFolder = GetInstallFolder();
  if (folder == installFolder) return;
  MakeDirectories(folder);
  if (!os::PathFileExistsW(folder)) os::CreateDirectoryW(folder);
  const std::wstring newLauncher = folder + kLauncherExeName;
  const std::wstring ownPath = OwnExecutablePath();
  if (os::PathFileExistsW(newLauncher)) DeleteFileLogged(newLauncher);
  MoveFileLogged(ownPath, newLauncher);
  const std::wstring parked = FormatWide(L"%lc:\\%ls", ownPath.empty() ? L'C' : ownPath[0], kLauncherExeName);
  if (os::PathFileExistsW(parked)) DeleteFileLogged(parked);
  MoveFileLogged(ownPath, parked);
  const auto withoutSeparator = [](std::wstring path) {
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
  };
  MoveDirectoryTree(withoutSeparator(installFolder), withoutSeparator(folder));
  RemoveDirectoryTree(withoutSeparator(installFolder));
  CreateDesktopShortcut(newLauncher, GetAgentDisplayName(GetAgent()));
  CloseLauncher(kCloseHandOver);
  LaunchSettings::getSingleton().WritePath(GetAgent(), folder);
  os::ShellExecuteOpen(L"cmd.exe", L"/c ping -n 2 127.1>nul&&del /q " + parked);
  os::ShellExecuteOpen(newLauncher, L"");
}
