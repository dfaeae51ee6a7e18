#include "app/translucent_app.h"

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
#include "download/download_list.h"
#include "download/request_queue.h"
#include "platform/files.h"
#include "platform/special_folders.h"
#include "system/cache_folder_notice.h"
#include "system/directory_tree.h"
#include "ui/message_box.h"
#include "update/demo_translucent_dlg.h"
#include "update/update_flags.h"

namespace {

// The main window's background image for this edition.
int BackgroundImageId() {
  if (IsQQAgent()) return 207;
  if (GetAgent() == 4) return 218;
  if (IsKoreanAgent()) return 219;
  return 217;
}

}  // namespace

CTranslucentApp::CTranslucentApp(std::wstring commandLine) : m_strCommandLine(std::move(commandLine)) {}

CTranslucentApp::~CTranslucentApp() = default;

bool CTranslucentApp::InitInstance() {
  m_messages = std::make_unique<MessageTable>();
  if (!AcquireSingleInstance()) {
    if (!IsQQAgent()) ui::MessageBox(nullptr, GetMessage(10), L"", ui::MessageBoxButtons::Ok);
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
  if (!os::PathFileExistsW(path)) os::CreateDirectoryW(path);
  PrepareLogFile();
  m_config = std::make_unique<Config>();

  WriteLog(L"InitInstance:" + GetApplicationName());
  WriteLog(os::GetCommandLineW());
  WriteLog(L"m_lpCmdLine" + m_strCommandLine);
  WriteLogF(L"Exe版本号:%d", kLauncherBuildNumber);

  RunMainWindow();
  return false;
}

void CTranslucentApp::RunMainWindow() {
  WriteCacheFolderNotice();
  const std::wstring lastResUrl = m_settings->ReadLastResUrl(GetAgent());
  if (!lastResUrl.empty()) {
    m_config->SetResUrl(IsTestEnvironment() ? ToTestUpdateServerUrl(lastResUrl) : lastResUrl);
  }
  m_downloads = std::make_unique<CDownloadList>();
  m_requests = std::make_unique<CRequestQueue>();
  auto window = std::make_unique<CDemoTranslucentDlg>(BackgroundImageId(), L"PNG", m_strCommandLine);
  window->DoModal();
}

int CTranslucentApp::ExitInstance() {
  if (m_downloads && !m_downloads->IsEmpty()) m_downloads->StopAllDownloads();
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
  WriteLog(L"ExitInstance:" + GetApplicationName());
  return 0;
}
