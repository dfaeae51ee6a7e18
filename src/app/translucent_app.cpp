#include "app/translucent_app.h"

#include <cwctype>

#include "app/command_line.h"
#include "app/install_statistics.h"
#include "app/launcher_version_order.h"
#include "app/replace_running_copy.h"
#include "common/path_parts.h"
#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/build_constants.h"
#include "config/config.h"
#include "config/file_names.h"
#include "config/install_folder.h"
#include "config/launch_settings.h"
#include "config/log.h"
#include "config/message_table.h"
#include "download/download_list.h"
#include "download/http_download.h"
#include "download/request_queue.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/special_folders.h"
#include "system/application_name.h"
#include "system/cache_folder_notice.h"
#include "system/desktop_shortcut.h"
#include "system/directory_tree.h"
#include "system/launcher_file.h"
#include "system/logged_file_ops.h"
#include "system/single_instance.h"
#include "system/special_paths.h"
#include "ui/drawing.h"
#include "ui/message_box.h"
#include "update/demo_translucent_dlg.h"
#include "update/trusted_update_server.h"
#include "update/update_flags.h"
#include "web/imp_idispatch.h"

namespace {

// The main window's background image for this edition.
int BackgroundImageId() {
  if (IsQQAgent()) return 207;
  if (GetAgent() == 4) return 218;
  if (IsKoreanAgent()) return 219;
  return 217;
}

// Folder names compare without regard to ASCII letter case.
std::wstring LowerAscii(std::wstring text) {
  for (wchar_t& ch : text) {
    if (ch >= L'A' && ch <= L'Z') ch = static_cast<wchar_t>(ch - L'A' + L'a');
  }
  return text;
}

// Starts a file as the shell's "open" would; the result is not examined.
void StartFile(const std::wstring& file, const std::wstring& parameters = L"") {
  os::ShellExecuteOpen(file, parameters);
}

}  // namespace

CTranslucentApp::CTranslucentApp(std::wstring commandLine) : m_strCommandLine(std::move(commandLine)) {}

CTranslucentApp::~CTranslucentApp() = default;

bool CTranslucentApp::InitInstance() {
  m_bHallStart = GetAgent() == 5 && Contains(m_strCommandLine, kHall2144Marker);
  m_messages = std::make_unique<MessageTable>();
  if (!AcquireSingleInstance()) {
    if (!m_bHallStart && !IsQQAgent()) {
      ui::ShowMessageBox(nullptr, GetMessage(10), L"", ui::MessageBoxButtons::Ok);
    }
    return false;
  }
  m_settings = std::make_unique<LaunchSettings>();
  std::wstring path = m_settings->ReadPath(GetAgent());
  if (path.empty()) {
    path = GetAgentDefaultFolder(GetAgent(), GetAgent() == 7 ? L"D" : L"C");
    m_settings->WritePath(GetAgent(), path);
  }
  SetInstallFolder(path);
  m_bInstallFolderKnown = true;
  MakeParentDirectories(path);
  PrepareLogFile();
  m_config = std::make_unique<Config>();

  std::wstring ownPath = os::GetModuleFileNameW();
  if (ownPath.size() > 259) ownPath.resize(259);
  WriteLog(L"InitInstance:" + GetApplicationName());
  WriteLog(os::GetCommandLineW());
  WriteLog(L"m_lpCmdLine" + m_strCommandLine);

  if (GetAgent() == 5 || GetAgent() == 21) {
    if (const auto position = PositionCodeFromExePath(ownPath)) m_settings->WritePos(GetAgent(), *position);
  } else if (IsQQAgent()) {
    if (SaveHallCommandLine(m_strCommandLine).empty()) {
      ReleaseSingleInstance();
      return false;
    }
  }

  const std::wstring ownFolder = FolderOfPath(ownPath);
  WriteLog(L"当前路径:" + ownFolder);
  WriteLogF(L"Exe版本号:%d", kLauncherBuildNumber);
  const std::wstring ownFolderLower = LowerAscii(ownFolder);
  const std::wstring installLower = LowerAscii(path);

  // A start after a kill in the middle of a launcher replacement finds the
  // backup: launch.exe is put back before anything relies on it.
  RestoreLauncherIfMissing(path);

  if (GetAgent() == 4 && Contains(m_strCommandLine, kBaiduInstallMarker)) {
    SendInstallStatistics();
    m_strCommandLine.clear();
  }

  if (ownFolderLower != installLower) {
    RunAsForeignCopy(ownPath, ownFolderLower, installLower);
    return false;
  }
  if (m_bHallStart) {
    CreateDesktopShortcut(ownPath, GetAgentDisplayName(GetAgent()));
    return false;
  }
  WriteLog(L"用快捷方式运行的 " + installLower + L" == " + ownFolderLower);
  if (!Contains(ownPath, L"launchBin")) {
    RunAsInstalledLauncher(ownPath);
    return false;
  }
  RunMainWindow();
  return false;
}

void CTranslucentApp::RunAsForeignCopy(const std::wstring& ownPath, const std::wstring& ownFolderLower,
                                       const std::wstring& installLower) {
  WriteLog(L"不是默认路径 " + ownFolderLower + L" != " + installLower);
  const std::wstring install = GetInstallFolder();
  const std::wstring target = install + kLauncherExeName;
  const std::wstring displayName = GetAgentDisplayName(GetAgent());

  if (!os::PathFileExistsW(install)) {
    os::CreateDirectoryW(install);
    WriteLog(L"第一次运行创建目录(" + install + L")");
    CopyFileContents(ownPath, target);
    WriteLog(L"拷贝到默认路径(" + ownPath + L"," + target + L")");
    if (GetAgent() != 4) CreateDesktopShortcut(target, displayName);
    WriteLog(L"启动 " + target);
    if (!m_bHallStart) StartFile(target);
    return;
  }

  // An installed launch.exe that is no program (a cut or foreign download)
  // is never copied over the started one, whatever launch.ini claims: the
  // started copy takes its place instead.
  if (os::PathFileExistsW(target)) {
    const LauncherCheck check = CheckNewLauncher(target, std::nullopt, L"");
    if (!check.m_bAccepted) {
      WriteLog(L"Installed launcher refused (" + check.m_strReason + L"), replaced by " + ownPath);
      InstallStartedCopy(ownPath, target);
      StartInstalledLauncher(target);
      return;
    }
  }

  const std::wstring installed = ReadIniString(L"VERSION", L"LaunchVersion", install + kLauncherVersionFile);
  if (Contains(installed, L".")) {
    // A launcher from before numeric build numbers: always replaced.
    WriteLog(L"(" + installed + L") old version");
    // One replace-existing move: a kill never leaves the folder without launch.exe.
    InstallStartedCopy(ownPath, target);
    WriteLog(L"ShellExecute " + target);
    StartFile(target);
    return;
  }

  const std::wstring own = FormatWide(L"%d", kLauncherBuildNumber);
  const int order = CompareLauncherVersions(installed, own);
  if (order > 0) {
    WriteLog(L"默认路径的登陆器比运行的版本高 " + installed + L" > " + own);
    if (!IsQQAgent()) ReplaceRunningCopy(ownPath, target);
    if (!os::PathFileExistsW(target)) CopyFileContents(ownPath, target);
  } else if (order == 0) {
    WriteLog(L"默认路径的登陆器与运行的版本相同 " + installed + L" == " + own);
    if (!os::PathFileExistsW(target)) {
      CopyFileContents(ownPath, target);
    } else if (!IsQQAgent()) {
      ReplaceRunningCopy(ownPath, target);
    }
  } else {
    WriteLog(L"默认路径的登陆器比运行的版本低 " + installed + L" == " + own);
    // The older one is replaced in one move rather than deleted first, so a
    // kill in between never leaves the folder without launch.exe.
    if (os::PathFileExistsW(target)) WriteLog(L"删除默认路径的登录器 " + target);
    WriteLog(L"把运行的版本拷贝到默认路径下(" + ownPath + L"," + target);
    InstallStartedCopy(ownPath, target);
  }
  StartInstalledLauncher(target);
}

void CTranslucentApp::StartInstalledLauncher(const std::wstring& target) {
  WriteLog(L"启动 " + target);
  if (!m_bHallStart) {
    StartFile(target);
  } else {
    CreateDesktopShortcut(target, GetAgentDisplayName(GetAgent()));
  }
}

void CTranslucentApp::InstallStartedCopy(const std::wstring& ownPath, const std::wstring& target) {
  const std::wstring copy = target + L".temp";
  if (os::PathFileExistsW(copy)) DeleteFileLogged(copy);
  if (!CopyFileLogged(ownPath, copy)) return;
  if (!ReplaceLauncherAtomically(copy, target)) DeleteFileLogged(copy);
}

void CTranslucentApp::RunAsInstalledLauncher(const std::wstring& ownPath) {
  const std::wstring install = GetInstallFolder();
  int number = 2;
  std::wstring copyPath = install + L"launchBin.exe";
  if (Contains(m_strCommandLine, kUpdateLaunchMarker)) {
    copyPath = install + L"launchBin2.exe";
    number = 3;
  }
  WriteLog(L"Cmd:" + m_strCommandLine);
  if (os::PathFileExistsW(copyPath) && !DeleteFileLogged(copyPath)) {
    // That copy still runs: the next free (or freeable) number.
    for (int i = 0; i < 5; ++i, ++number) {
      copyPath = FormatWide(L"%lslaunchBin%d.exe", install.c_str(), number);
      if (!os::PathFileExistsW(copyPath) || DeleteFileLogged(copyPath)) break;
    }
  }
  CopyFileLogged(ownPath, copyPath);
  // The copy must be able to take the edition's mutex.
  CloseSingleInstanceHandle();
  StartFile(copyPath, m_strCommandLine);
}

void CTranslucentApp::RunMainWindow() {
  WriteCacheFolderNotice();
  if (GetAgent() == 8) {
    DeleteDesktopShortcut(GetAgentDisplayName(GetAgent()).c_str());
    const std::wstring hallKey = HallKeyFromSavedCommandLine(m_settings->ReadCmdLine(GetAgent()));
    if (!hallKey.empty()) RegisterWithHall(hallKey);
  }
  const std::wstring lastResUrl = m_settings->ReadLastResUrl(GetAgent());
  if (!lastResUrl.empty()) {
    const std::wstring remembered = IsTestEnvironment() ? ToTestUpdateServerUrl(lastResUrl) : lastResUrl;
    // The settings file is only a file: what it remembers must still be a server of ours.
    if (const std::optional<std::wstring> trusted = TrustedUpdateServer(remembered)) {
      m_config->SetResUrl(*trusted);
    } else {
      WriteLog(L"Untrusted LastResUrl ignored: " + remembered);
    }
  }
  m_scriptObject = std::make_unique<CImpIDispatch>();
  m_downloads = std::make_unique<CDownloadList>();
  m_requests = std::make_unique<CRequestQueue>();
  // Before the first picture is decoded; ended by ExitInstance, once the
  // window and every picture are gone.
  m_drawingToken = ui::StartDrawingLibrary();
  auto window = std::make_unique<CDemoTranslucentDlg>(BackgroundImageId(), L"PNG", m_strCommandLine);
  window->DoModal();
}

bool CTranslucentApp::NewLauncherDownloadedCompletely() const {
  if (!m_downloads) return false;
  const std::wstring downloaded = GetInstallFolder() + kNewLauncherTempPath;
  CHttpDownload* task = m_downloads->FindDownloadByPath(downloaded);
  if (task == nullptr || !task->IsFinished() || task->GetError() != 0) return false;
  // Whole is not enough: it must be the program launch.ini names.
  const LauncherCheck check = CheckNewLauncherAgainst(downloaded, GetInstallFolder() + kLauncherVersionTempFile);
  if (!check.m_bAccepted) WriteLog(L"New launcher refused at exit: " + check.m_strReason);
  return check.m_bAccepted;
}

int CTranslucentApp::ExitInstance() {
  // A new launcher counts only when its download ended complete and without
  // error; a partial file must never take the installed launcher's place.
  // The window is gone: no page can reach the script object any more.
  m_scriptObject.reset();
  const bool completeNewLauncher = !g_bLauncherFileConsistent && NewLauncherDownloadedCompletely();
  if (m_downloads && !m_downloads->IsEmpty()) m_downloads->StopAllDownloads();
  if (completeNewLauncher) {
    const std::wstring ownPath = os::GetModuleFileNameW();
    os::SetFileAttributesW(ownPath, os::kFileAttributeNormal);
    os::DeleteFileW(ownPath);
    os::MoveFileW(GetInstallFolder() + kNewLauncherTempPath, ownPath);
  }
  if (m_bInstallFolderKnown) {
    os::DeleteFileW(GetInstallFolder() + kLauncherVersionTempFile);
    os::DeleteFileW(GetInstallFolder() + kGameVersionTempFile);
  }
  m_downloads.reset();
  m_config.reset();
  m_settings.reset();
  m_messages.reset();
  ReleaseAll();
  FreeAgentTable();
  m_requests.reset();
  ui::ShutDownDrawingLibrary(m_drawingToken);
  m_drawingToken = 0;
  WriteLog(L"ExitInstance:" + GetApplicationName());
  return 0;
}
