#include "update/update_engine.h"

#include "archive/extract_archive.h"
#include "common/replace_all.h"
#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/build_constants.h"
#include "config/config.h"
#include "config/file_names.h"
#include "config/install_folder.h"
#include "config/log.h"
#include "config/message_table.h"
#include "config/relaunch_markers.h"
#include "download/download_list.h"
#include "download/http_download.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/processes.h"
#include "system/application_name.h"
#include "system/desktop_shortcut.h"
#include "system/directory_tree.h"
#include "system/logged_file_ops.h"
#include "system/process_control.h"
#include "system/special_paths.h"
#include "system/system_error.h"
#include "update/update_flags.h"

namespace {

std::wstring ResUrl() { return Config::getSingleton().GetResUrl(); }
std::wstring LauncherFolderUrl() { return ResUrl() + L"mini/newlaunch/" + GetAgentKey(GetAgent()) + L"/"; }
std::wstring Install() { return GetInstallFolder(); }

// Deletes the accepted copy and moves the fetched one into its place.
void AcceptVersionFile(const wchar_t* fetched, const wchar_t* accepted, bool onlyIfPresent) {
  const std::wstring acceptedPath = Install() + accepted;
  if (!onlyIfPresent || os::PathFileExistsW(acceptedPath)) DeleteFileLogged(acceptedPath);
  MoveFileLogged(Install() + fetched, acceptedPath);
}

}  // namespace

// Each step's address and the file (in the install folder) its download
// writes; the archive's file is its current name.
struct CUpdateEngine::StepRow {
  UpdateStep step;
  std::wstring CUpdateEngine::*address;
  const wchar_t* target;
  // A failed download is asked again as ".doc", then as this extension
  // (a server may publish the launcher and the archive as ".txt" files);
  // null: asked again unchanged.
  const wchar_t* realExtension;
};

const CUpdateEngine::StepRow* CUpdateEngine::FindStepRow(UpdateStep step) {
  static const StepRow kSteps[] = {
      {UpdateStep::LauncherVersion, &CUpdateEngine::m_launchIni, kLauncherVersionTempFile, nullptr},
      {UpdateStep::LauncherDownload, &CUpdateEngine::m_launchExe, kNewLauncherTempPath, L".exe"},
      {UpdateStep::GameVersion, &CUpdateEngine::m_gameIni, kGameVersionTempFile, nullptr},
      {UpdateStep::GameArchive, &CUpdateEngine::m_gameZip, nullptr, L".zip"},
  };
  for (const StepRow& row : kSteps) {
    if (row.step == step) return &row;
  }
  return nullptr;
}

CUpdateEngine::CUpdateEngine(IUpdateObserver& observer, CDownloadList& downloads)
    : m_observer(observer), m_downloads(downloads), m_strArchiveName(kGameArchiveName) {
  m_strLauncherBuild = FormatWide(L"%d", kLauncherBuildNumber);
}

void CUpdateEngine::CaptureLogin(const std::wstring& url) {
  if (m_strVexaUrl.empty()) m_strVexaUrl = url;
}

const std::wstring& CUpdateEngine::Address(UpdateStep step) const {
  static const std::wstring kNone;
  const StepRow* row = FindStepRow(step);
  return row != nullptr ? this->*(row->address) : kNone;
}

std::wstring CUpdateEngine::TargetPath(UpdateStep step) const {
  const StepRow* row = FindStepRow(step);
  if (row == nullptr) return std::wstring();
  return Install() + (row->target != nullptr ? std::wstring(row->target) : m_strArchiveName);
}

void CUpdateEngine::InitDownloadUrl() {
  WriteLog(L"InitDownloadUrl");
  m_launchIni = LauncherFolderUrl() + kLauncherVersionFile;
  WriteLog(L"m_launchIni=" + m_launchIni);
  m_gameIni = ResUrl() + L"mini/" + kGameVersionFile;
  WriteLog(L"m_gameIni=" + m_gameIni);
  m_launchExe = LauncherFolderUrl() + kLauncherExeName;
  WriteLog(L"m_launchExe=" + m_launchExe);
  m_gameZip = ResUrl() + L"mini/" + m_strArchiveName;
  WriteLog(L"m_gameZip=" + m_gameZip);
}

void CUpdateEngine::Start() {
  m_step = UpdateStep::None;
  SetStep(UpdateStep::LauncherVersion);
}

void CUpdateEngine::SetStep(UpdateStep step) {
  if (step == m_step) return;
  m_step = step;
  EnterStep(step);
}

void CUpdateEngine::EnterStep(UpdateStep step) {
  switch (step) {
    case UpdateStep::LauncherVersion:
      m_strLauncherBuild = FormatWide(L"%d", kLauncherBuildNumber);
      break;
    case UpdateStep::LauncherDownload:
      g_bLauncherFileConsistent = false;
      break;
    case UpdateStep::GameVersion:
      m_strLocalGameVersion = ReadIniString(L"VERSION", L"GameVersion", Install() + kGameVersionFile);
      break;
    default:
      break;
  }
  const std::wstring address = Address(step);
  const std::wstring target = TargetPath(step);
  WriteLog(L"download from: " + address + L" to: " + target);
  if (!target.empty() && os::PathFileExistsW(target)) DeleteFileLogged(target);
  if (!address.empty() && !target.empty()) m_downloads.AddDownload(address, target);
}

bool CUpdateEngine::CheckLoaderFinished(CHttpDownload* task) {
  if (!os::PathFileExistsW(task->GetPath())) {
    WriteLog(L"CheckLoaderFinished " + task->GetPath() + L" not find");
    return false;
  }
  return task->GetError() == 0;
}

void CUpdateEngine::PollStep(UpdateStep step) {
  if (FindStepRow(step) == nullptr) return;
  CHttpDownload* task = m_downloads.FindDownloadByPath(TargetPath(step));
  // No task: the step has been dealt with (or the updates are finished).
  if (task == nullptr) return;
  if (task->IsRunning()) m_observer.OnProgress(task->GetProgress());
  if (!task->IsFinished()) return;
  if (!CheckLoaderFinished(task)) {
    HandleStepFailure(step, task);
    return;
  }
  m_observer.OnProgress(1.0f);
  if (step == UpdateStep::LauncherDownload) {
    OnLauncherDownloaded(task);
    return;
  }
  m_downloads.RemoveDownload(task);
  if (step == UpdateStep::LauncherVersion) OnLauncherVersionFetched();
  if (step == UpdateStep::GameVersion) OnGameVersionFetched();
  if (step == UpdateStep::GameArchive) OnGameArchiveFetched();
}

void CUpdateEngine::HandleStepFailure(UpdateStep step, CHttpDownload* task) {
  const StepRow& row = *FindStepRow(step);
  const int attempts = task->GetAttemptCount();
  std::wstring& address = this->*(row.address);
  if (attempts >= 3) {
    GiveUp(step, row.realExtension != nullptr ? address : task->GetUrl(), task);
    return;
  }
  if (row.realExtension == nullptr) {
    task->ReDownload(task->GetUrl());
    return;
  }
  if (attempts == 1) {
    ReplaceAll(address, L".txt", L".doc");
  } else {
    ReplaceAll(address, L".doc", row.realExtension);
  }
  task->ReDownload(address);
}

void CUpdateEngine::GiveUp(UpdateStep step, const std::wstring& address, CHttpDownload* task) {
  m_observer.OnStopPolling();
  const std::wstring text = FormatWide(PortableWideFormat(GetMessage(16)).c_str(), address.c_str(),
                                       task->GetPath().c_str(), task->GetError());
  // The archive's box has no owner window; the others belong to the window.
  m_observer.OnMessageBox(text, GetMessage(15), ui::MessageBoxButtons::Ok,
                          step != UpdateStep::GameArchive);
  m_observer.OnCloseLauncher(CloseCode::GiveUp);
}

bool CUpdateEngine::IsUpToDate(VersionKind kind) {
  const std::wstring install = Install();
  const bool launcher = kind == VersionKind::Launcher;
  const std::wstring offered =
      ReadIniString(L"VERSION", launcher ? L"LaunchVersion" : L"GameVersion",
                    install + (launcher ? kLauncherVersionTempFile : kGameVersionTempFile));
  if (launcher) WriteLog(L"ini version: " + offered);
  bool upToDate = false;
  if (offered.empty()) {
    // An unreadable version file must not stop the player: what is installed goes on.
    m_observer.OnMessageBox(GetMessage(8), L"", ui::MessageBoxButtons::Ok, true);
    upToDate = true;
  } else {
    upToDate = offered == (launcher ? m_strLauncherBuild : m_strLocalGameVersion);
  }
  if (launcher) {
    // A build without an agent always takes the launcher its agent's folder offers.
    if (HasNoBuiltInAgent()) upToDate = false;
    // Three self-updates in a row: stop replacing ourselves rather than loop.
    if (m_nUpdateLaunchCount >= 3) {
      WriteLog(L"m_nUpdateLaunchCount >= 3");
      upToDate = true;
    }
  } else if (!os::PathFileExistsW(install + kGameExeName)) {
    // Whatever the versions say, a game without its executable is installed again.
    upToDate = false;
  }
  return upToDate;
}

void CUpdateEngine::OnLauncherVersionFetched() {
  if (!IsUpToDate(VersionKind::Launcher)) {
    const std::wstring fileName =
        ReadIniString(L"VERSION", L"FileName", Install() + kLauncherVersionTempFile);
    if (!fileName.empty()) {
      m_launchExe = LauncherFolderUrl() + fileName;
      WriteLog(L"m_launchExe=" + m_launchExe);
    } else {
      WriteLog(L"Launch.ini FileName == empty");
    }
    m_observer.OnProgress(0.01f);
    WriteLog(L"登录器需要更新");
    SetStep(UpdateStep::LauncherDownload);
    return;
  }
  WriteLog(L"登录器不需要更新");
  AcceptVersionFile(kLauncherVersionTempFile, kLauncherVersionFile, true);
  SetStep(UpdateStep::GameVersion);
}

void CUpdateEngine::OnLauncherDownloaded(CHttpDownload* task) {
  WriteLog(m_launchExe + L" IsDownloadEnd");
  m_observer.OnProgress(1.0f);
  m_downloads.RemoveDownload(task);
  g_bLauncherFileConsistent = true;
  AcceptVersionFile(kLauncherVersionTempFile, kLauncherVersionFile, true);
  if (!ReplaceInstalledLauncher()) return;
  CreateDesktopShortcut(Install() + kLauncherExeName, GetAgentDisplayName(GetAgent()));
  HandOverToNewLauncher();
}

bool CUpdateEngine::ReplaceInstalledLauncher() {
  // The installed launcher is moved aside, not deleted, so that a new one
  // that cannot be put in place never leaves the folder without a launcher.
  const std::wstring installed = Install() + kLauncherExeName;
  const std::wstring aside = installed + L".old";
  const std::wstring downloaded = Install() + kNewLauncherTempPath;
  if (os::PathFileExistsW(aside)) DeleteFileLogged(aside);
  const bool movedAside = os::PathFileExistsW(installed) && MoveFileLogged(installed, aside);
  bool moved = MoveFileLogged(downloaded, installed);
  if (!moved) {
    os::Sleep(100);
    moved = MoveFileLogged(downloaded, installed);
  }
  if (!moved) {
    os::Sleep(100);
    moved = RenameFileLogged(downloaded, installed);
  }
  if (!moved) {
    const uint32_t error = os::GetLastError();
    if (movedAside) MoveFileLogged(aside, installed);
    m_observer.OnMessageBox(FormatSystemError(error) + L"\n" + GetMessage(0), GetApplicationName(),
                            ui::MessageBoxButtons::Ok, true);
    m_observer.OnCloseLauncher(CloseCode::GiveUp);
    return false;
  }
  if (movedAside) DeleteFileLogged(aside);
  return true;
}

void CUpdateEngine::HandOverToNewLauncher() {
  const std::wstring installed = Install() + kLauncherExeName;
  m_observer.OnCloseLauncher(CloseCode::HandOver);
  const std::wstring arguments = BuildHandOverArguments(m_strVexaUrl, m_nUpdateLaunchCount);
  ++m_nUpdateLaunchCount;
  WriteLog(L"ShellExecute " + installed + L" " + arguments);
  os::ShellExecuteOpen(installed, arguments);
  if (!m_strVexaUrl.empty()) m_observer.OnEndDialog(1);
}

void CUpdateEngine::OnGameVersionFetched() {
  Config& config = Config::getSingleton();
  config.LoadVersionText();
  m_observer.OnStatusText(StatusLabel::Version, GetMessage(12) + config.m_strVersion);
  if (IsUpToDate(VersionKind::Game)) {
    WriteLog(L"微端不需要更新");
    m_observer.OnStatusText(StatusLabel::Status, GetMessage(5));
    m_observer.OnProgress(1.0f);
    AcceptVersionFile(kGameVersionTempFile, kGameVersionFile, false);
    OnUpdatesFinished();
    return;
  }
  WriteLog(L"微端需要更新");
  if (FindProcessByName(kGameExeName) != 0) {
    const int answer = m_observer.OnMessageBox(GetMessage(9), L"", ui::MessageBoxButtons::YesNo, true);
    if (answer != ui::kIdYes) {
      m_observer.OnCloseLauncher(CloseCode::GiveUp);
      return;
    }
    KillProcessesByName(kGameExeName, 0);
  }
  const std::wstring fileName = ReadIniString(L"VERSION", L"FileName", Install() + kGameVersionTempFile);
  if (!fileName.empty()) {
    m_strArchiveName = fileName;
    m_gameZip = ResUrl() + L"mini/" + fileName;
    WriteLog(L"m_gameZip=" + m_gameZip);
  } else {
    WriteLog(L"FileName == empty");
  }
  m_observer.OnProgress(0.01f);
  G_IF_GAME_UPDATE_FINISH = false;
  SetStep(UpdateStep::GameArchive);
}

void CUpdateEngine::OnGameArchiveFetched() {
  m_observer.OnStatusLabelShown(StatusLabel::Status, false);
  m_observer.OnStatusLabelShown(StatusLabel::Remaining, false);
  m_observer.OnProgress(1.0f);
  m_observer.OnStatusText(StatusLabel::Unpacking, GetMessage(7));

  const Config& config = Config::getSingleton();
  const std::wstring gameExe = Install() + config.m_strGameExe;
  if (!os::SetFileAttributesW(gameExe, os::kFileAttributeNormal)) {
    WriteLogF(L"SetFileAttributes(strFolder,FILE_ATTRIBUTE_NORMAL) error:%u", os::GetLastError());
  }
  DeleteFileLogged(gameExe);
  const size_t exeAt = config.m_strGameExe.find(L".exe");
  const std::wstring dataFolder =
      (exeAt == std::wstring::npos ? std::wstring() : config.m_strGameExe.substr(0, exeAt)) + L"_Data";
  RemoveDirectoryTree(Install() + dataFolder);
  os::Sleep(100);

  const std::wstring archive = Install() + m_strArchiveName;
  const int failedEntries = ExtractArchive(archive, Install(), &m_extractedPaths);
  m_observer.OnStatusText(StatusLabel::Unpacking, GetMessage(5));
  DeleteFileLogged(archive);
  if (failedEntries != 0) {
    // A partly unpacked game must not be taken for the new version: the
    // version file stays unaccepted, so the next start downloads it again.
    WriteLogF(L"ExtractArchive failed entries:%d", failedEntries);
    GiveUpAfterExtraction();
    return;
  }
  AcceptVersionFile(kGameVersionTempFile, kGameVersionFile, false);

  if (IsQQAgent()) {
    const std::wstring ownFolder = GetModuleDirectory();
    const std::wstring plugin = ownFolder + L"QQGameProcMsgHelper.dll";
    if (!os::PathFileExistsW(plugin)) {
      const std::wstring source = ownFolder + L"zn_Data/Plugins/" + L"QQGameProcMsgHelper.dll";
      CopyFileLogged(source, plugin);
      WriteLog(L"copy " + source + L" " + plugin);
    } else {
      WriteLog(L"PathFileExists " + plugin);
    }
  }
  m_observer.OnStatusText(StatusLabel::Version, L"当前版本号：" + config.m_strVersion);
  OnUpdatesFinished();
}

void CUpdateEngine::GiveUpAfterExtraction() {
  m_observer.OnStopPolling();
  constexpr int kDamagedArchive = 1024;
  const std::wstring text = FormatWide(PortableWideFormat(GetMessage(16)).c_str(), m_gameZip.c_str(),
                                       Install().c_str(), kDamagedArchive);
  m_observer.OnMessageBox(text, GetMessage(15), ui::MessageBoxButtons::Ok, false);
  m_observer.OnCloseLauncher(CloseCode::GiveUp);
}

void CUpdateEngine::OnUpdatesFinished() {
  WriteLog(L"登陆器所有更新都已完成");
  G_IF_GAME_UPDATE_FINISH = true;
  if (Config::getSingleton().GetLoginUrl().empty()) {
    WriteLog(L"Config::getSingleton().GetLoginUrl().GetLength() == 0");
    m_observer.OnStartGameWithoutLogin();
    return;
  }
  if (GetAgent() == 8) m_observer.OnStartButtonEnabled(true);
  if (!m_strVexaUrl.empty()) {
    WriteLog(L"有Vexa登录参数，直接登录");
    m_observer.OnReplayLogin(m_strVexaUrl);
  } else {
    WriteLog(L"通知Vexa更新完成");
    m_observer.OnNotifyPageUpdatesFinished();
  }
}

void CUpdateEngine::RestartUpdate() {
  G_IF_GAME_UPDATE_FINISH = false;
  InitDownloadUrl();
  m_step = UpdateStep::None;
  SetStep(UpdateStep::LauncherVersion);
  if (GetAgent() == 8) m_observer.OnStartButtonEnabled(false);
}
