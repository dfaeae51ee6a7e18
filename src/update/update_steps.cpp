// The four update steps: the launcher's version file, a new launcher, the
// game's version file and the game archive, each downloaded by a task that
// timer 1 polls.
#include "app/application_name.h"
#include "app/command_line.h"
#include "common/replace_all.h"
#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/build_constants.h"
#include "config/config.h"
#include "config/file_names.h"
#include "config/install_folder.h"
#include "config/log.h"
#include "config/message_table.h"
#include "archive/extract_archive.h"
#include "download/download_list.h"
#include "download/http_download.h"
#include "download/request_queue.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/processes.h"
#include "system/desktop_shortcut.h"
#include "system/directory_tree.h"
#include "system/logged_file_ops.h"
#include "system/process_control.h"
#include "system/special_paths.h"
#include "system/system_error.h"
#include "ui/event_loop.h"
#include "ui/message_box.h"
#include "update/demo_translucent_dlg.h"
#include "update/update_flags.h"
#include "web/demo_standard_dlg.h"

namespace {

// Each call asks Config again, so addresses built after the server address changes use the new
// one.
std::wstring ResUrl() { return Config::getSingleton().GetResUrl(); }
std::wstring AgentKey() { return GetAgentKey(GetAgent()); }
std::wstring Install() { return GetInstallFolder(); }

// Deletes the accepted copy and moves the fetched one into its place.
void AcceptVersionFile(const wchar_t* fetched, const wchar_t* accepted, bool onlyIfPresent) {
  const std::wstring acceptedPath = Install() + accepted;
  // With onlyIfPresent true the delete is skipped when no accepted copy exists; with false it is
  // tried regardless. The fetched copy is then moved onto the accepted name.
  if (!onlyIfPresent || os::PathFileExistsW(acceptedPath)) DeleteFileLogged(acceptedPath);
  MoveFileLogged(Install() + fetched, acceptedPath);
}

}  // namespace

// Each address is the server address plus a fixed path. For server <res> and agent key <a>, the
// launcher files sit under <res>mini/newlaunch/<a>/ and the game files under <res>mini/.
void CDemoTranslucentDlg::InitDownloadUrl() {
  WriteLog(L"InitDownloadUrl");
  const std::wstring launcherFolder = ResUrl() + L"mini/newlaunch/" + AgentKey() + L"/";
  m_launchIni = launcherFolder + kLauncherVersionFile;
  WriteLog(L"m_launchIni=" + m_launchIni);
  m_gameIni = ResUrl() + L"mini/" + kGameVersionFile;
  WriteLog(L"m_gameIni=" + m_gameIni);
  m_launchExe = launcherFolder + kLauncherExeName;
  WriteLog(L"m_launchExe=" + m_launchExe);
  // The archive name is the global one, which OnGameVersionFetched replaces with a version file's
  // FileName, so a rebuild keeps the last name offered.
  m_gameZip = ResUrl() + L"mini/" + g_strArchiveName;
  WriteLog(L"m_gameZip=" + m_gameZip);
}

void CDemoTranslucentDlg::SetStep(int step) {
  // Entering the current step again would delete its target and queue a second download.
  if (step == m_nCurrentStep) return;
  m_nCurrentStep = step;
  EnterStep(step);
}

void CDemoTranslucentDlg::EnterStep(int step) {
  std::wstring address;
  std::wstring target;
  switch (step) {
    case kStepLauncherVersion:
      // The running build as text; IsUpToDate compares the offered LaunchVersion against it.
      m_strLauncherBuild = FormatWide(L"%d", kLauncherBuildNumber);
      address = m_launchIni;
      target = Install() + kLauncherVersionTempFile;
      break;
    case kStepLauncherDownload:
      address = m_launchExe;
      target = Install() + kNewLauncherTempPath;
      // Stays false until OnLauncherDownloaded has the new launcher, so the game must not start
      // meanwhile and the exit sees an unfinished hand-over.
      g_bLauncherFileConsistent = false;
      break;
    case kStepGameVersion:
      // The version in use is read before the fresh file is fetched, since accepting that file
      // later overwrites this local copy.
      m_strLocalGameVersion = ReadIniString(L"VERSION", L"GameVersion", Install() + kGameVersionFile);
      address = m_gameIni;
      target = Install() + kGameVersionTempFile;
      break;
    case kStepGameArchive:
      address = m_gameZip;
      // This is the same global name as the last part of m_gameZip, so a FileName from the version
      // file names both the remote file and the local file.
      target = Install() + g_strArchiveName;
      break;
    default:
      break;
  }
  WriteLog(L"download from: " + address + L" to: " + target);
  // A leftover file of an earlier run would otherwise pass CheckLoaderFinished's existence test
  // before the new download writes it.
  if (!target.empty() && os::PathFileExistsW(target)) DeleteFileLogged(target);
  // An unknown step leaves both empty and queues nothing; PollStep later finds the task by this
  // same address.
  if (!address.empty() && !target.empty()) CDownloadList::getSingleton().AddDownload(address, target);
}

bool CDemoTranslucentDlg::CheckLoaderFinished(CHttpDownload* task) {
  // True only when the file is on disk and the task reports error 0; a missing file fails even
  // with error 0.
  if (!os::PathFileExistsW(task->GetPath())) {
    WriteLog(L"CheckLoaderFinished " + task->GetPath() + L" not find");
    return false;
  }
  return task->GetError() == 0;
}

void CDemoTranslucentDlg::PollStep(int step) {
  const std::wstring* address = nullptr;
  switch (step) {
    case kStepLauncherVersion: address = &m_launchIni; break;
    case kStepLauncherDownload: address = &m_launchExe; break;
    case kStepGameVersion: address = &m_gameIni; break;
    case kStepGameArchive: address = &m_gameZip; break;
    default: return;
  }
  CDownloadList& downloads = CDownloadList::getSingleton();
  // Tasks are looked up by the member address, so a step whose address is renamed on retry finds
  // its task only if the member was renamed too.
  CHttpDownload* task = downloads.FindDownload(*address);
  // No task under this address: nothing happens on this pass.
  if (task == nullptr) return;
  if (task->IsRunning()) m_progressBar.SetPos(task->GetProgress());
  if (!task->IsFinished()) return;
  if (!CheckLoaderFinished(task)) {
    HandleStepFailure(step, task);
    return;
  }
  m_progressBar.SetPos(1.0f);
  // The launcher task is left in the list here; OnLauncherDownloaded removes it itself.
  if (step == kStepLauncherDownload) {
    OnLauncherDownloaded(task);
    return;
  }
  downloads.RemoveDownload(task);
  if (step == kStepLauncherVersion) OnLauncherVersionFetched();
  if (step == kStepGameVersion) OnGameVersionFetched();
  if (step == kStepGameArchive) OnGameArchiveFetched();
}

void CDemoTranslucentDlg::HandleStepFailure(int step, CHttpDownload* task) {
  const int attempts = task->GetAttemptCount();
  const bool renamesOnRetry = step == kStepLauncherDownload || step == kStepGameArchive;
  // The version steps bind m_gameZip here too, but only the renaming branches below use the
  // reference.
  std::wstring& renamed = step == kStepLauncherDownload ? m_launchExe : m_gameZip;
  // Three attempts in all: the first and second failures retry, the third gives up.
  if (attempts >= 3) {
    // For the renaming steps the message shows the member address as last renamed.
    GiveUp(step, renamesOnRetry ? renamed : task->GetUrl(), task);
    return;
  }
  if (!renamesOnRetry) {
    task->ReDownload(task->GetUrl());
    return;
  }
  // A server may publish the launcher and the archive as ".txt" files;
  // they are asked again as ".doc", then under their real extension.
  if (attempts == 1) {
    // ReplaceAll changes every ".txt" in the whole address, not only the extension, and an address
    // without one is retried unchanged. Example: L.txt fails once and becomes L.doc, fails again
    // and becomes L.exe, and a third failure gives up.
    ReplaceAll(renamed, L".txt", L".doc");
  } else {
    ReplaceAll(renamed, L".doc", step == kStepLauncherDownload ? L".exe" : L".zip");
  }
  // The renamed member is what the retry is given and what PollStep looks up next, so the two stay
  // in step.
  task->ReDownload(renamed);
}

void CDemoTranslucentDlg::GiveUp(int step, const std::wstring& address, CHttpDownload* task) {
  // Polling stops before the modal box, so timer 1 cannot act on the step while the box is open.
  ui::KillTimer(*this, kTimerPollStep);
  const std::wstring text = FormatWide(PortableWideFormat(GetMessage(16)).c_str(), address.c_str(),
                                       task->GetPath().c_str(), task->GetError());
  // Only the archive step's box has no owner window.
  ui::MessageBox(step == kStepGameArchive ? nullptr : this, text, GetMessage(15),
                 ui::MessageBoxButtons::Ok);
  CloseLauncher(kCloseGiveUp);
}

void CDemoTranslucentDlg::OnLauncherVersionFetched() {
  if (!IsUpToDate(kVersionLauncher)) {
    const std::wstring fileName =
        ReadIniString(L"VERSION", L"FileName", Install() + kLauncherVersionTempFile);
    // An empty FileName keeps the launcher address InitDownloadUrl built.
    if (!fileName.empty()) {
      m_launchExe = ResUrl() + L"mini/newlaunch/" + AgentKey() + L"/" + fileName;
      WriteLog(L"m_launchExe=" + m_launchExe);
    } else {
      WriteLog(L"Launch.ini FileName == empty");
    }
    // The bar restarts near zero for the launcher download.
    m_progressBar.SetPos(0.01f);
    WriteLog(L"登录器需要更新");
    SetStep(kStepLauncherDownload);
    return;
  }
  WriteLog(L"登录器不需要更新");
  // The fetched launcher version file is accepted here only when no update follows; otherwise
  // OnLauncherDownloaded accepts it after the download.
  AcceptVersionFile(kLauncherVersionTempFile, kLauncherVersionFile, true);
  SetStep(kStepGameVersion);
}

void CDemoTranslucentDlg::OnLauncherDownloaded(CHttpDownload* task) {
  WriteLog(m_launchExe + L" IsDownloadEnd");
  m_progressBar.SetPos(1.0f);
  CDownloadList::getSingleton().RemoveDownload(task);
  // Set back to true as soon as the file is whole, before the installed launcher is replaced.
  g_bLauncherFileConsistent = true;
  AcceptVersionFile(kLauncherVersionTempFile, kLauncherVersionFile, true);

  // The installed launcher is moved aside, not deleted, so that a new one
  // that cannot be put in place never leaves the folder without a launcher.
  const std::wstring installed = Install() + kLauncherExeName;
  const std::wstring aside = installed + L".old";
  const std::wstring downloaded = Install() + kNewLauncherTempPath;
  // A stale ".old" from an earlier run is cleared so the installed launcher can be moved onto that
  // name.
  if (os::PathFileExistsW(aside)) DeleteFileLogged(aside);
  // False when no launcher was installed or moving it failed; then nothing is restored or deleted
  // later.
  const bool movedAside = os::PathFileExistsW(installed) && MoveFileLogged(installed, aside);
  bool moved = MoveFileLogged(downloaded, installed);
  // Two more tries follow after 100 ms each, the last by rename instead of move.
  if (!moved) {
    os::Sleep(100);
    moved = MoveFileLogged(downloaded, installed);
  }
  if (!moved) {
    os::Sleep(100);
    moved = RenameFileLogged(downloaded, installed);
  }
  if (!moved) {
    // The error is read before the restoring move, which could replace it.
    const uint32_t error = os::GetLastError();
    if (movedAside) MoveFileLogged(aside, installed);
    ui::MessageBox(this, FormatSystemError(error) + L"\n" + GetMessage(0), GetApplicationName(),
                   ui::MessageBoxButtons::Ok);
    CloseLauncher(kCloseGiveUp);
    return;
  }
  // The old launcher is deleted only once the new one stands in its place.
  if (movedAside) DeleteFileLogged(aside);

  CreateDesktopShortcut(installed, GetAgentDisplayName(GetAgent()));
  // The close is requested with the hand-over code before the new launcher is started.
  CloseLauncher(kCloseHandOver);
  std::wstring arguments;
  if (!m_strVexaUrl.empty()) {
    // A login captured from an earlier hand-over still ends with that
    // hand-over's markers; passed on again, the next window would read the
    // old count first and the limit of self-updates in a row would never hold.
    std::wstring login = m_strVexaUrl;
    ReplaceAll(login, kUpdateLaunchMarker, L"");
    // Only the count marker with the exact count this process received is removed. Example: count
    // 1 turns "<login><launch marker><count marker>1" into "<login>", and the new arguments end
    // with count 2.
    ReplaceAll(login, FormatWide(L"%ls%d", kUpdateLaunchCountMarker, m_nUpdateLaunchCount), L"");
    arguments = kGameUrlMarker + login;
  }
  arguments += kUpdateLaunchMarker;
  // Each hand-over passes one more; IsUpToDate treats the launcher as current from count 3 on.
  ++m_nUpdateLaunchCount;
  arguments += FormatWide(L"%ls%d", kUpdateLaunchCountMarker, m_nUpdateLaunchCount);
  WriteLog(L"ShellExecute " + installed + L" " + arguments);
  os::ShellExecuteOpen(installed, arguments);
  // The modal loop ends with 1 only when a login was passed on.
  if (!m_strVexaUrl.empty()) EndDialog(1);
}

void CDemoTranslucentDlg::OnGameVersionFetched() {
  Config& config = Config::getSingleton();
  config.LoadVersionText();
  // The version label is set before the decision, so it shows whether or not an update follows.
  SetLabelText(kIdLabelVersion, GetMessage(12) + config.m_strVersion);
  if (IsUpToDate(kVersionGame)) {
    WriteLog(L"微端不需要更新");
    SetLabelText(kIdLabelStatus, GetMessage(5));
    m_progressBar.SetPos(1.0f);
    AcceptVersionFile(kGameVersionTempFile, kGameVersionFile, false);
    OnUpdatesFinished();
    return;
  }
  WriteLog(L"微端需要更新");
  // A running game blocks the update: declining closes the launcher, and accepting kills every
  // process of that name.
  if (FindProcessByName(kGameExeName) != 0) {
    const int answer = ui::MessageBox(this, GetMessage(9), L"", ui::MessageBoxButtons::YesNo);
    if (answer != ui::kIdYes) {
      CloseLauncher(kCloseGiveUp);
      return;
    }
    KillProcessesByName(kGameExeName, 0);
  }
  const std::wstring fileName = ReadIniString(L"VERSION", L"FileName", Install() + kGameVersionTempFile);
  if (!fileName.empty()) {
    // The global name changes too, so EnterStep's local target and later restarts use the offered
    // name.
    g_strArchiveName = fileName;
    m_gameZip = ResUrl() + L"mini/" + fileName;
    WriteLog(L"m_gameZip=" + m_gameZip);
  } else {
    WriteLog(L"FileName == empty");
  }
  m_progressBar.SetPos(0.01f);
  // Stays cleared until the archive has been unpacked and OnUpdatesFinished sets it again.
  G_IF_GAME_UPDATE_FINISH = false;
  SetStep(kStepGameArchive);
}

void CDemoTranslucentDlg::OnGameArchiveFetched() {
  ShowLabel(kIdLabelStatus, false);
  ShowLabel(kIdLabelRemaining, false);
  m_progressBar.SetPos(1.0f);
  SetLabelText(kIdLabelUnpacking, GetMessage(7));

  const Config& config = Config::getSingleton();
  const std::wstring gameExe = Install() + config.m_strGameExe;
  // The executable's attributes are reset so a read-only file can still be deleted; a failure is
  // only logged.
  if (!os::SetFileAttributesW(gameExe, os::kFileAttributeNormal)) {
    WriteLogF(L"SetFileAttributes(strFolder,FILE_ATTRIBUTE_NORMAL) error:%u", os::GetLastError());
  }
  DeleteFileLogged(gameExe);
  const size_t exeAt = config.m_strGameExe.find(L".exe");
  const std::wstring dataFolder =
      (exeAt == std::wstring::npos ? std::wstring() : config.m_strGameExe.substr(0, exeAt)) + L"_Data";
  RemoveDirectoryTree(Install() + dataFolder);
  os::Sleep(100);

  const std::wstring archive = Install() + g_strArchiveName;
  // Returns the count of entries that failed to unpack; the unpacked paths are appended to
  // m_extractedPaths.
  const int failedEntries = ExtractArchive(archive, Install(), &m_extractedPaths);
  SetLabelText(kIdLabelUnpacking, GetMessage(5));
  // The archive goes whatever the result, so any later attempt downloads it again.
  DeleteFileLogged(archive);
  if (failedEntries != 0) {
    // A partly unpacked game must not be taken for the new version: the
    // version file stays unaccepted, so the next start downloads it again.
    WriteLogF(L"ExtractArchive failed entries:%d", failedEntries);
    GiveUpAfterExtraction();
    return;
  }
  AcceptVersionFile(kGameVersionTempFile, kGameVersionFile, false);

  // For those agents a helper library is copied into the launcher's own folder from
  // zn_Data/Plugins beneath it, only when it is absent there.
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
  SetLabelText(kIdLabelVersion, L"当前版本号：" + config.m_strVersion);
  OnUpdatesFinished();
}

void CDemoTranslucentDlg::GiveUpAfterExtraction() {
  ui::KillTimer(*this, kTimerPollStep);
  // 1024 fills the error slot of message 16, with the install folder in the path slot.
  constexpr int kDamagedArchive = 1024;
  const std::wstring text = FormatWide(PortableWideFormat(GetMessage(16)).c_str(), m_gameZip.c_str(),
                                       Install().c_str(), kDamagedArchive);
  // The box has no owner window, as for the archive step's download failures.
  ui::MessageBox(nullptr, text, GetMessage(15), ui::MessageBoxButtons::Ok);
  CloseLauncher(kCloseGiveUp);
}

void CDemoTranslucentDlg::OnUpdatesFinished() {
  WriteLog(L"登陆器所有更新都已完成");
  // Set first, so a game launched below or a replayed login sees the updates as done.
  G_IF_GAME_UPDATE_FINISH = true;
  // An empty login address means no login page, so the game starts at once.
  if (Config::getSingleton().GetLoginUrl().empty()) {
    WriteLog(L"Config::getSingleton().GetLoginUrl().GetLength() == 0");
    LaunchGame();
    return;
  }
  // For agent 8 the start button becomes usable; RestartUpdate disables it again.
  if (GetAgent() == 8) m_btnQQStart.EnableWindow(true);
  if (!m_strVexaUrl.empty()) {
    WriteLog(L"有Vexa登录参数，直接登录");
    // A login captured during the updates is replayed instead of telling the companion.
    OnVexaLoginCallback(m_strVexaUrl);
  } else {
    WriteLog(L"通知Vexa更新完成");
    // Without a companion dialog the notice is skipped.
    if (CDemoStandardDlg* companion = StandardDialog()) companion->NotifyPortalUpdateFinished();
  }
}

void CDemoTranslucentDlg::RestartUpdate() {
  G_IF_GAME_UPDATE_FINISH = false;
  // The addresses are rebuilt from the current server address; the archive name and captured login
  // are kept.
  InitDownloadUrl();
  // Clearing the step makes the SetStep below enter step 1 even when step 1 is current.
  m_nCurrentStep = 0;
  SetStep(kStepLauncherVersion);
  if (GetAgent() == 8) m_btnQQStart.EnableWindow(false);
}

void CDemoTranslucentDlg::OnKickIdle() {
  const uint32_t now = os::GetTickCount();
  // The first call sets the deadline to now, so work runs at once; after that it runs at most once
  // every 100 ms of ticks.
  if (m_nNextIdleTime == 0) m_nNextIdleTime = now;
  if (now < m_nNextIdleTime) return;
  m_nNextIdleTime = now + 100;
  if (GetAgent() == 8) {
    // Only agent 8 polls the request queue, and only when the queue exists.
    if (CRequestQueue* queue = CRequestQueue::getSingletonPtr()) queue->PollRequests();
  }
  // Every idle pass that gets through checks all downloads for stalls.
  if (CDownloadList* downloads = CDownloadList::getSingletonPtr()) downloads->CheckAllStalls();
}
