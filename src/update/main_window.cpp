// The main window itself: its controls and their places, the command line it
// reads, its timers and clicks, the queue of message boxes, the close routine
// and the move of the install folder. What the update engine reports is shown
// here too (the IUpdateObserver half).
#include <cwchar>
#include <optional>

#include "common/url_parts.h"
#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/build_constants.h"
#include "config/config.h"
#include "config/file_names.h"
#include "config/install_folder.h"
#include "config/launch_settings.h"
#include "config/log.h"
#include "config/message_table.h"
#include "config/relaunch_markers.h"
#include "deploy_profile.h"
#include "download/download_list.h"
#include "download/request_queue.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/special_folders.h"
#include "system/application_name.h"
#include "system/cache_drive_dialog.h"
#include "system/desktop_shortcut.h"
#include "system/directory_tree.h"
#include "system/logged_file_ops.h"
#include "system/machine_identity.h"
#include "system/process_control.h"
#include "system/single_instance.h"
#include "ui/message_box.h"
#include "ui/toolkit.h"
#include "update/demo_translucent_dlg.h"
#include "update/trusted_update_server.h"
#include "update/update_flags.h"
#include "web/demo_standard_dlg.h"
#include "web/dialog_select_server.h"

namespace {

constexpr int kMainDialogTemplate = 102;
constexpr const wchar_t* kPngType = L"PNG";

std::wstring WithoutTrailingSeparator(std::wstring path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

CDemoTranslucentDlg::CDemoTranslucentDlg(int backgroundImageId, const wchar_t* imageType,
                                         std::wstring commandLine)
    : CTranslucentDialog(kMainDialogTemplate, backgroundImageId, imageType),
      m_engine(*this, CDownloadList::getSingleton()),
      m_strCommandLine(std::move(commandLine)) {}

CDemoTranslucentDlg::~CDemoTranslucentDlg() {
  // The server window and the companion belong to this window and go with it.
  delete CDialogSelectServer::getSingletonPtr();
  DestroyCompanion();
}

std::unique_ptr<CStandardDialog> CDemoTranslucentDlg::NewCompanionDialog() {
  return std::make_unique<CDemoStandardDlg>(this, *this);
}

std::wstring CDemoTranslucentDlg::OwnExecutablePath() const { return os::GetModuleFileNameW(); }

CDemoStandardDlg* CDemoTranslucentDlg::StandardDialog() const {
  return static_cast<CDemoStandardDlg*>(Companion());
}

void CDemoTranslucentDlg::SetLabelText(int labelId, const std::wstring& text) {
  if (CDemoStandardDlg* companion = StandardDialog()) companion->Label(labelId).SetText(text);
}

void CDemoTranslucentDlg::ShowLabel(int labelId, bool visible) {
  if (CDemoStandardDlg* companion = StandardDialog()) companion->Label(labelId).ShowWindow(visible);
}

void CDemoTranslucentDlg::SetUpChildControls() {
  m_btnMinimize.LoadStateImages({162, 162, 161, 160}, kPngType);
  AddTranslucentWnd(&m_btnMinimize);
  m_btnMinimize.Place({1148, 175, 29, 33});
  m_rcMinimize = {1148, 175, 29, 29};
  m_btnClose.LoadStateImages({163, 163, 164, 165}, kPngType);
  AddTranslucentWnd(&m_btnClose);
  m_btnClose.Place({1132, 147, 32, 34});
  m_rcClose = {1132, 147, 32, 34};
  m_progressBar.SetFillImage(186, kPngType);
  AddTranslucentWnd(&m_progressBar);
  m_progressBar.Place({431, 585, 705, 13});
  m_progressBar.SetPos(0.01f);
  m_btnDrive.LoadStateImages({199, 199, 200, 198}, kPngType);
  AddTranslucentWnd(&m_btnDrive);
  m_btnDrive.Place({432, 603, 28, 17});
  m_rcDrive = {432, 603, 28, 28};

  if (GetAgent() == 8) {
    m_btnQQStart.LoadStateImages({220, 223, 221, 222}, kPngType);
    AddTranslucentWnd(&m_btnQQStart);
    m_btnQQStart.Place({976, 512, 147, 62});
    m_rcQQStart = {976, 512, 147, 62};
    m_btnQQStart.EnableWindow(false);
  } else {
    m_btnQQStart.ShowWindow(false);
  }

  ReadCommandLine();
  if (GetAgent() == 8) BuildLocalLastServer();
  m_engine.InitDownloadUrl();
  CleanUpTempLauncher();
  ui::SetTimer(*this, kTimerPollStep, 100);
  m_bPollingSteps = true;
  ui::SetTimer(*this, kTimerSpeedDisplay, 1000);
  ui::SetTimer(*this, kTimerKeepIdle, 10);
  const std::wstring installFolder = GetInstallFolder();
  if (!os::PathFileExistsW(installFolder)) os::CreateDirectoryW(installFolder);
  SetCaption(GetAgentTitle(GetAgent()));
  m_engine.Start();
}

void CDemoTranslucentDlg::ReadCommandLine() {
  std::wstring workingCopy = m_strCommandLine;
  const size_t gameUrlAt = workingCopy.find(kGameUrlMarker);
  if (gameUrlAt != std::wstring::npos) {
    WriteLog(workingCopy);
    std::wstring captured = GameUrlOf(workingCopy);
    size_t serverStart = gameUrlAt + std::wcslen(kGameUrlMarker);
    if (GetAgent() == 8 && captured.find(deploy::QQ_APP_HOST_MARKER) != std::wstring::npos) {
      captured = AdjustLoginUrl(captured);
      workingCopy = kGameUrlMarker + captured;
      // The address now starts right after the marker of the rewritten copy.
      serverStart = std::wcslen(kGameUrlMarker);
    }
    // The server is the text from the address's start to the line's first "?".
    const std::optional<UrlParts> parts = SplitAtQuestionMark(workingCopy);
    const std::wstring resUrl = parts && parts->base.size() >= serverStart
                                    ? parts->base.substr(serverStart)
                                    : std::wstring();
    if (const std::optional<std::wstring> trusted = TrustedUpdateServer(resUrl)) {
      m_engine.CaptureLogin(captured);
      WriteLog(L"m_strVexaUrl=" + captured);
      // The address as parsed is the one every download uses.
      Config::getSingleton().SetResUrl(*trusted);
      WriteLog(L"m_resUrl=" + *trusted);
    } else {
      // Only an update server of ours may be handed to us; the edition's own stays.
      WriteLog(L"Untrusted GameUrl refused: " + captured);
    }
  }
  if (workingCopy.find(kUpdateLaunchCountMarker) != std::wstring::npos) {
    m_engine.SetUpdateLaunchCount(UpdateLaunchCountOf(workingCopy));
    WriteLogF(L"m_nUpdateLaunchCount=%d", m_engine.UpdateLaunchCount());
  }
  WriteLog(L"GetCommandLine:" + workingCopy);
}

void CDemoTranslucentDlg::OnTimer(uint32_t id) {
  switch (id) {
    case kTimerPollStep:
      m_engine.Poll();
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

void CDemoTranslucentDlg::OnKickIdle() {
  // A download or the unpacking that has just ended moves the update on now
  // rather than at timer 1's next pass, up to 100 ms later for each step.
  if (m_bPollingSteps && m_engine.HasStepEnded()) m_engine.Poll();
  const uint32_t now = os::GetTickCount();
  if (m_nNextIdleTime == 0) m_nNextIdleTime = now;
  if (now < m_nNextIdleTime) return;
  m_nNextIdleTime = now + 100;
  if (GetAgent() == 8) {
    if (CRequestQueue* queue = CRequestQueue::getSingletonPtr()) queue->PollRequests();
  }
  if (CDownloadList* downloads = CDownloadList::getSingletonPtr()) downloads->CheckAllStalls();
}

void CDemoTranslucentDlg::OnCloseRequest() {
  WriteLog(L"OnCloseRequest");
  CloseLauncher(CloseCode::GiveUp);
}

void CDemoTranslucentDlg::OnControlClicked(CTranslucentWnd* /*sender*/) { DispatchClick(); }

void CDemoTranslucentDlg::DispatchClick() {
  const ui::Point cursor = ui::GetCursorPos();
  const ui::Point origin = ScreenOrigin();
  DispatchClickAt({cursor.x - origin.x, cursor.y - origin.y});
}

void CDemoTranslucentDlg::DispatchClickAt(ui::Point point) {
  if (m_rcMinimize.ContainsStrictly(point)) Minimize();
  // The close button works once the updates are done, and while the game is
  // unpacked (which the close stops, leaving the installed game as it was).
  if (m_rcClose.ContainsStrictly(point) && (G_IF_GAME_UPDATE_FINISH || m_engine.IsInstallingGame())) {
    CloseLauncher(CloseCode::GiveUp);
  }
  if (m_rcQQStart.ContainsStrictly(point) && GetAgent() == 8) {
    m_btnQQStart.EnableWindow(false);
    RequestRecommendedServer();
  }
  if (m_rcDrive.ContainsStrictly(point)) {
    // The install folder cannot move while the game is unpacked into it.
    if (g_bLauncherFileConsistent && !m_engine.IsInstallingGame()) {
      WriteLog(L"DriveButton");
      const std::optional<std::wstring> folder =
          RunCacheDriveDialog(ProcessCacheDriveChooser(), GetInstallFolder(), GetAgentFolder(GetAgent()));
      if (folder) MoveInstallFolder(*folder);
    } else {
      ui::ShowMessageBox(nullptr, GetMessage(11), L"", ui::MessageBoxButtons::Ok);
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
  ui::ShowMessageBox(this, text, GetApplicationName(), ui::MessageBoxButtons::Ok);
  if (!m_messageBoxQueue.empty()) ui::SetTimer(*this, kTimerMessageBoxQueue, 100);
}

void CDemoTranslucentDlg::CloseLauncher(CloseCode closeCode) {
  StopPollingSteps();
  ui::KillTimer(*this, kTimerSpeedDisplay);
  // The unpacking stops at its next entry; its worker is joined when the
  // window (and its engine) goes.
  m_engine.CancelGameInstall();
  ui::PostQuitMessage(0);
  ReleaseSingleInstance();
  if (closeCode == CloseCode::HandOver) return;
  if (closeCode == CloseCode::GiveUp) RaiseExitSignal();
  if (closeCode == CloseCode::GameStarted) RaiseCloseSignal();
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
  // An older launcher there is replaced by ours.
  if (os::PathFileExistsW(newLauncher)) DeleteFileLogged(newLauncher);
  // A running program cannot be copied away across drives, but it can be
  // moved on its own drive: it is parked at the drive's root, out of the
  // tree, and deleted there once this process has ended.
  const std::wstring parked = FormatWide(L"%lc:\\%ls", ownPath.empty() ? L'C' : ownPath[0], kLauncherExeName);
  if (os::PathFileExistsW(parked)) DeleteFileLogged(parked);
  const bool isParked = MoveFileLogged(ownPath, parked);

  // Everything moves or nothing does; the old folder is removed only once
  // every file is in the new place.
  if (!MoveDirectoryTreeCompletely(WithoutTrailingSeparator(installFolder),
                                   WithoutTrailingSeparator(folder))) {
    if (isParked) MoveFileLogged(parked, ownPath);
    WriteLog(L"MoveInstallFolder failed, the install folder stays " + installFolder);
    ui::ShowMessageBox(this, FormatWide(PortableWideFormat(GetMessage(25)).c_str(), installFolder.c_str()),
                       GetApplicationName(),
                       ui::MessageBoxButtons::Ok);
    return;
  }
  // The installed launch.exe came along with the tree; without one, the
  // running launcher becomes the new folder's launcher.
  if (!os::PathFileExistsW(newLauncher)) CopyFileLogged(isParked ? parked : ownPath, newLauncher);
  RemoveDirectoryTree(WithoutTrailingSeparator(installFolder));
  CreateDesktopShortcut(newLauncher, GetAgentDisplayName(GetAgent()));
  CloseLauncher(CloseCode::HandOver);
  LaunchSettings::getSingleton().WritePath(GetAgent(), folder);
  if (isParked) os::ShellExecuteOpen(L"cmd.exe", L"/c ping -n 2 127.1>nul&&del /q " + parked);
  os::ShellExecuteOpen(newLauncher, L"");
}

// ---- what the update engine reports ----

int CDemoTranslucentDlg::LabelId(StatusLabel label) {
  switch (label) {
    case StatusLabel::Status: return kIdLabelStatus;
    case StatusLabel::Version: return kIdLabelVersion;
    case StatusLabel::Unpacking: return kIdLabelUnpacking;
    case StatusLabel::Remaining: return kIdLabelRemaining;
  }
  return 0;
}

void CDemoTranslucentDlg::OnProgress(float fraction) { m_progressBar.SetPos(fraction); }

void CDemoTranslucentDlg::OnStatusText(StatusLabel label, const std::wstring& text) {
  SetLabelText(LabelId(label), text);
}

void CDemoTranslucentDlg::OnStatusLabelShown(StatusLabel label, bool shown) {
  ShowLabel(LabelId(label), shown);
}

int CDemoTranslucentDlg::OnMessageBox(const std::wstring& text, const std::wstring& caption,
                                      ui::MessageBoxButtons buttons, bool ownedByWindow) {
  return ui::ShowMessageBox(ownedByWindow ? this : nullptr, text, caption, buttons);
}

void CDemoTranslucentDlg::OnStopPolling() { StopPollingSteps(); }

void CDemoTranslucentDlg::StopPollingSteps() {
  ui::KillTimer(*this, kTimerPollStep);
  m_bPollingSteps = false;
}

void CDemoTranslucentDlg::OnCloseLauncher(CloseCode code) { CloseLauncher(code); }

void CDemoTranslucentDlg::OnEndDialog(int result) { EndDialog(result); }

void CDemoTranslucentDlg::OnStartGameWithoutLogin() { LaunchGame(); }

void CDemoTranslucentDlg::OnStartButtonEnabled(bool enabled) { m_btnQQStart.EnableWindow(enabled); }

void CDemoTranslucentDlg::OnReplayLogin(const std::wstring& url) { OnVexaLoginCallback(url); }

void CDemoTranslucentDlg::OnNotifyPageUpdatesFinished() {
  if (CDemoStandardDlg* companion = StandardDialog()) companion->NotifyPortalUpdateFinished();
}

bool CDemoTranslucentDlg::UpdatesFinished() const { return G_IF_GAME_UPDATE_FINISH; }

std::vector<std::string> CDemoTranslucentDlg::MacAddressList() const {
  std::vector<std::string> macs;
  GetMacAddressList(macs);
  return macs;
}
