#include "update/update_engine.h"

#include <algorithm>
#include <cwctype>

#include "common/replace_all.h"
#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/build_constants.h"
#include "config/config.h"
#include "config/file_names.h"
#include "config/launcher_files.h"
#include "config/install_folder.h"
#include "config/log.h"
#include "config/message_table.h"
#include "config/relaunch_markers.h"
#include "config/version_signature.h"
#include "download/download_list.h"
#include "download/http_download.h"
#include "download/resume_record.h"
#include "platform/clock.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/processes.h"
#include "system/application_name.h"
#include "system/desktop_shortcut.h"
#include "system/directory_tree.h"
#include "system/launcher_file.h"
#include "system/logged_file_ops.h"
#include "system/process_control.h"
#include "system/special_paths.h"
#include "system/system_error.h"
#include "update/game_install.h"
#include "update/game_install_job.h"
#include "update/partial_archive.h"
#include "update/speed_texts.h"
#include "update/update_flags.h"

namespace {

std::wstring ResUrl() { return Config::getSingleton().GetResUrl(); }
std::wstring LauncherFolderUrl() { return ResUrl() + L"mini/newlaunch/" + GetAgentKey(GetAgent()) + L"/"; }
std::wstring Install() { return GetInstallFolder(); }

// Deletes the accepted copy and moves the fetched one into its place.
void ReplaceAcceptedCopy(const wchar_t* fetched, const wchar_t* accepted, bool onlyIfPresent) {
  const std::wstring acceptedPath = Install() + accepted;
  if (!onlyIfPresent || os::PathFileExistsW(acceptedPath)) DeleteFileLogged(acceptedPath);
  MoveFileLogged(Install() + fetched, acceptedPath);
}

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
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

CUpdateEngine::~CUpdateEngine() {
  if (!m_installJob) return;
  m_installJob.reset();  // cancels the install and waits for its worker
  // An install cut short by the close leaves no archive: the next start
  // fetches it again.
  DeleteFileLogged(Install() + m_strArchiveName);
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
  // A game install that a kill interrupted is finished or undone before
  // anything reads zn.ini.
  RecoverInterruptedGameInstall(Install(), Install() + kGameVersionTempFile);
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
  m_lastRefusal.clear();
  WriteLog(L"download from: " + address + L" to: " + target);
  if (step == UpdateStep::GameArchive) {
    // The archive alone is large enough to be worth continuing after a cut.
    if (!KeepPartialArchive() && os::PathFileExistsW(target)) DeleteFileLogged(target);
    m_downloads.AddResumableDownload(address, target, Install() + kGameArchiveResumeRecord, ArchiveResumeKey());
    return;
  }
  if (!target.empty() && os::PathFileExistsW(target)) DeleteFileLogged(target);
  if (!address.empty() && !target.empty()) m_downloads.AddDownload(address, target);
}

std::wstring CUpdateEngine::ArchiveResumeKey() const {
  const std::wstring versionFile = Install() + kGameVersionTempFile;
  return GameArchiveResumeKey(ReadIniString(L"VERSION", L"GameVersion", versionFile),
                              ReadIniString(L"VERSION", L"Size", versionFile),
                              ReadIniString(L"VERSION", L"Sha256", versionFile));
}

bool CUpdateEngine::KeepPartialArchive() {
  ResumeRecord record;
  const bool recordRead = ReadResumeRecord(Install() + kGameArchiveResumeRecord, record);
  if (MayContinuePartialArchive(recordRead, record, m_strArchiveName, ArchiveResumeKey())) {
    WriteLog(L"Partial archive kept: " + record.file);
    return true;
  }
  DiscardPartialArchive();
  return false;
}

void CUpdateEngine::DiscardPartialArchive() {
  const std::wstring recordPath = Install() + kGameArchiveResumeRecord;
  ResumeRecord record;
  // The record names the partial file; a name that is not the server's to
  // give (ours, or outside the install folder) is never deleted.
  if (ReadResumeRecord(recordPath, record) && IsAcceptableServerFileName(record.file) &&
      os::PathFileExistsW(Install() + record.file)) {
    DeleteFileLogged(Install() + record.file);
  }
  DeleteResumeRecord(recordPath);
}

bool CUpdateEngine::CheckLoaderFinished(CHttpDownload* task) {
  // A failed attempt has removed its file already.
  if (task->GetError() != 0) return false;
  if (!os::PathFileExistsW(task->GetPath())) {
    WriteLog(L"CheckLoaderFinished " + task->GetPath() + L" not find");
    return false;
  }
  return task->GetError() == 0;
}

void CUpdateEngine::Poll() {
  if (!m_installJob) {
    PollStep(m_step);
    return;
  }
  if (!m_installJob->IsFinished()) {
    m_observer.OnProgress(m_installJob->Fraction());
    return;
  }
  OnGameInstallFinished();
}

bool CUpdateEngine::HasStepEnded() {
  if (m_installJob) return m_installJob->IsFinished();
  if (FindStepRow(m_step) == nullptr) return false;
  CHttpDownload* task = m_downloads.FindDownloadByPath(TargetPath(m_step));
  return task != nullptr && task->IsFinished();
}

void CUpdateEngine::CancelGameInstall() {
  if (m_installJob) m_installJob->Cancel();
}

bool CUpdateEngine::TakeUnpackProgress(uint64_t& bytesSinceLast, uint64_t& bytesRemaining) {
  if (!m_installJob) return false;
  bytesSinceLast = m_installJob->TakeUnpackedBytes();
  const uint64_t total = m_installJob->TotalBytes();
  const uint64_t done = m_installJob->BytesDone();
  bytesRemaining = total - std::min(total, done);
  WriteLogF(L"Unpacked %llu of %llu bytes", static_cast<unsigned long long>(done),
            static_cast<unsigned long long>(total));
  return true;
}

void CUpdateEngine::PollStep(UpdateStep step) {
  if (FindStepRow(step) == nullptr) return;
  CHttpDownload* task = m_downloads.FindDownloadByPath(TargetPath(step));
  // No task: the step has been dealt with (or the updates are finished).
  if (task == nullptr) return;
  if (task->IsRunning()) m_observer.OnProgress(task->GetProgress());
  if (!task->IsFinished()) return;
  os::FaultPoint(os::kFaultDownloadDone);
  if (!CheckLoaderFinished(task)) {
    HandleStepFailure(step, task);
    return;
  }
  // A file that arrived whole may still be one we must not use: it counts
  // as a failed attempt, and nothing of it stays.
  const std::wstring problem = ProblemWithFetchedFile(step, *task);
  if (!problem.empty()) {
    RefuseFetchedFile(step, task, problem);
    return;
  }
  m_observer.OnProgress(1.0f);
  if (step == UpdateStep::LauncherDownload) {
    OnLauncherDownloaded(task);
    return;
  }
  if (step == UpdateStep::GameArchive) {
    // The task stays until the install has read the archive's directory:
    // an archive that is no sound game is a failed attempt like any other.
    OnGameArchiveFetched();
    return;
  }
  m_downloads.RemoveDownload(task);
  if (step == UpdateStep::LauncherVersion) OnLauncherVersionFetched();
  if (step == UpdateStep::GameVersion) OnGameVersionFetched();
}

void CUpdateEngine::RefuseFetchedFile(UpdateStep step, CHttpDownload* task, const std::wstring& problem) {
  WriteLog(L"Refused " + task->GetPath() + L": " + problem);
  DeleteFileLogged(task->GetPath());
  m_lastRefusal = problem;
  HandleStepFailure(step, task);
}

std::wstring CUpdateEngine::ProblemWithFetchedFile(UpdateStep step, CHttpDownload& task) const {
  const std::wstring path = task.GetPath();
  if (step == UpdateStep::LauncherVersion || step == UpdateStep::GameVersion) {
    // With the publisher's key in the deployment, only a file it signed
    // decides what the launcher downloads and runs.
    const SignatureCheck signature = CheckVersionFileSignature(
        path, step == UpdateStep::LauncherVersion ? VersionFileRole::Launcher : VersionFileRole::Game);
    if (signature == SignatureCheck::Missing || signature == SignatureCheck::Invalid) {
      return std::wstring(L"signature ") + SignatureCheckName(signature);
    }
    const std::wstring fileName = ReadIniString(L"VERSION", L"FileName", path);
    // The launcher's name is only the remote file's (it is saved as
    // znTemp.exe); the archive's is also its file in the install folder,
    // which must be none of the launcher's own.
    const bool acceptable = step == UpdateStep::LauncherVersion ? IsPlainFileName(fileName)
                                                                 : IsAcceptableServerFileName(fileName);
    if (!fileName.empty() && !acceptable) return L"FileName " + fileName;
  }
  if (step == UpdateStep::LauncherDownload) {
    // Complete, a program this system runs, and the one launch.ini names.
    const LauncherCheck check = CheckNewLauncherAgainst(path, Install() + kLauncherVersionTempFile);
    if (!check.m_bAccepted) return check.m_strReason;
  }
  if (step == UpdateStep::GameArchive) {
    // The bytes zn.ini names (hashed as they arrived), then a whole game.
    const std::wstring versionFile = Install() + kGameVersionTempFile;
    const std::wstring size = ReadIniString(L"VERSION", L"Size", versionFile);
    if (!size.empty() && size != std::to_wstring(task.GetReceivedSize())) return L"size differs from " + size;
    const std::wstring sha256 = ReadIniString(L"VERSION", L"Sha256", versionFile);
    if (!sha256.empty() && !EqualsIgnoringCase(sha256, task.GetSha256())) return L"SHA-256 differs";
    // Whether it is a whole game is read from its directory by the install,
    // on its worker (a large archive's directory takes long to read).
  }
  return std::wstring();
}

void CUpdateEngine::HandleStepFailure(UpdateStep step, CHttpDownload* task) {
  if (task->GetError() == CHttpDownload::kErrorDiskFull) {
    // Asking again cannot help: the player has to make room.
    GiveUpWith(DiskFullText(task->GetDiskFullDrive().substr(0, 2), task->GetDiskNeededBytes(),
                            task->GetDiskFreeBytes()),
               step != UpdateStep::GameArchive);
    return;
  }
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
  // A file that arrived but was refused is named as damaged, not as a
  // failed download. (A failed or refused attempt has removed its file.)
  const bool refused = task->GetError() == 0 && !m_lastRefusal.empty();
  constexpr int kDamagedFile = 1024;
  const std::wstring text =
      refused && step == UpdateStep::GameArchive
          ? FormatWide(PortableWideFormat(GetMessage(24)).c_str(), address.c_str())
          : FormatWide(PortableWideFormat(GetMessage(16)).c_str(), address.c_str(), task->GetPath().c_str(),
                       refused ? kDamagedFile : task->GetError());
  // The archive's box has no owner window; the others belong to the window.
  GiveUpWith(text, step != UpdateStep::GameArchive);
}

void CUpdateEngine::GiveUpWith(const std::wstring& text, bool ownedByWindow) {
  m_observer.OnStopPolling();
  m_observer.OnMessageBox(text, GetMessage(15), ui::MessageBoxButtons::Ok, ownedByWindow);
  m_observer.OnCloseLauncher(CloseCode::GiveUp);
}

std::wstring CUpdateEngine::DiskFullText(const std::wstring& drive, uint64_t needed, uint64_t freeBytes) {
  return FormatWide(PortableWideFormat(GetMessage(22)).c_str(), drive.c_str(), FormatByteSize(needed).c_str(),
                    FormatByteSize(freeBytes).c_str());
}

std::wstring CUpdateEngine::OfferedVersion(VersionKind kind) {
  const bool launcher = kind == VersionKind::Launcher;
  return ReadIniString(L"VERSION", launcher ? L"LaunchVersion" : L"GameVersion",
                       Install() + (launcher ? kLauncherVersionTempFile : kGameVersionTempFile));
}

bool CUpdateEngine::AcceptVersionFile(VersionKind kind) {
  const bool launcher = kind == VersionKind::Launcher;
  const wchar_t* fetched = launcher ? kLauncherVersionTempFile : kGameVersionTempFile;
  // A file without its version would make the next start take the installed
  // version for unknown: only a complete version file becomes the local copy.
  if (OfferedVersion(kind).empty()) {
    WriteLog(std::wstring(L"Not accepted without a version: ") + fetched);
    DeleteFileLogged(Install() + fetched);
    return false;
  }
  os::FaultPoint(os::kFaultVersionFileAccept);
  ReplaceAcceptedCopy(fetched, launcher ? kLauncherVersionFile : kGameVersionFile, launcher);
  return true;
}

bool CUpdateEngine::IsUpToDate(VersionKind kind) {
  const std::wstring install = Install();
  const bool launcher = kind == VersionKind::Launcher;
  const std::wstring offered = OfferedVersion(kind);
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
  AcceptVersionFile(VersionKind::Launcher);
  SetStep(UpdateStep::GameVersion);
}

void CUpdateEngine::OnLauncherDownloaded(CHttpDownload* task) {
  WriteLog(m_launchExe + L" IsDownloadEnd");
  m_observer.OnProgress(1.0f);
  m_downloads.RemoveDownload(task);
  g_bLauncherFileConsistent = true;
  if (!ReplaceInstalledLauncher()) return;
  // The version file names the launcher that is now installed.
  AcceptVersionFile(VersionKind::Launcher);
  CreateDesktopShortcut(Install() + kLauncherExeName, GetAgentDisplayName(GetAgent()));
  HandOverToNewLauncher();
}

bool CUpdateEngine::ReplaceInstalledLauncher() {
  const std::wstring installed = Install() + kLauncherExeName;
  const std::wstring downloaded = Install() + kNewLauncherTempPath;
  // One replace-existing move with a backup kept meanwhile: launch.exe is
  // the old or the new program at every instant.
  if (ReplaceLauncherAtomically(downloaded, installed)) return true;
  const uint32_t error = os::GetLastError();
  DeleteFileLogged(downloaded);
  m_observer.OnMessageBox(FormatSystemError(error) + L"\n" + GetMessage(0), GetApplicationName(),
                          ui::MessageBoxButtons::Ok, true);
  m_observer.OnCloseLauncher(CloseCode::GiveUp);
  return false;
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
    // Bytes of an archive that is no longer wanted.
    DiscardPartialArchive();
    m_observer.OnStatusText(StatusLabel::Status, GetMessage(5));
    m_observer.OnProgress(1.0f);
    AcceptVersionFile(VersionKind::Game);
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
  m_observer.OnProgress(0.0f);
  m_observer.OnStatusText(StatusLabel::Unpacking, GetMessage(7));
  // The unpacking runs on a worker; the speed and remaining-time labels
  // follow it until it ends.
  const Config& config = Config::getSingleton();
  m_installJob = std::make_unique<CGameInstallJob>(Install() + m_strArchiveName, Install(), config.m_strGameExe,
                                                   Install() + kGameVersionTempFile);
}

void CUpdateEngine::OnGameInstallFinished() {
  const GameInstallResult result = m_installJob->Result();
  m_extractedPaths = m_installJob->ExtractedPaths();
  m_installJob.reset();
  CHttpDownload* task = m_downloads.FindDownloadByPath(TargetPath(UpdateStep::GameArchive));
  if (result.outcome == GameInstallResult::Outcome::Refused && task != nullptr) {
    RefuseFetchedFile(UpdateStep::GameArchive, task, result.detail);
    return;
  }
  if (task != nullptr) m_downloads.RemoveDownload(task);
  m_observer.OnStatusLabelShown(StatusLabel::Status, false);
  m_observer.OnStatusLabelShown(StatusLabel::Remaining, false);
  m_observer.OnProgress(1.0f);
  m_observer.OnStatusText(StatusLabel::Unpacking, GetMessage(5));
  const std::wstring archive = Install() + m_strArchiveName;
  DeleteFileLogged(archive);
  if (result.outcome == GameInstallResult::Outcome::Cancelled) return;  // the launcher is closing
  if (result.outcome != GameInstallResult::Outcome::Installed) {
    // The installed game and zn.ini are as they were; the player learns why.
    GiveUpInstall(result);
    return;
  }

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
  m_observer.OnStatusText(StatusLabel::Version, L"当前版本号：" + Config::getSingleton().m_strVersion);
  OnUpdatesFinished();
}

void CUpdateEngine::GiveUpInstall(const GameInstallResult& result) {
  switch (result.outcome) {
    case GameInstallResult::Outcome::DiskFull:
      GiveUpWith(DiskFullText(result.drive, result.neededBytes, result.freeBytes), false);
      break;
    case GameInstallResult::Outcome::FileInUse:
      GiveUpWith(FormatWide(PortableWideFormat(GetMessage(23)).c_str(), result.detail.c_str()), false);
      break;
    default:
      GiveUpWith(FormatWide(PortableWideFormat(GetMessage(24)).c_str(), m_gameZip.c_str()), false);
      break;
  }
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
