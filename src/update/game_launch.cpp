// Starting the game with the player's login, then closing the launcher.
#include "config/agent_table.h"
#include "config/client_registry.h"
#include "config/config.h"
#include "config/file_names.h"
#include "config/install_folder.h"
#include "config/log.h"
#include "config/message_table.h"
#include "config/relaunch_markers.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "system/machine_identity.h"
#include "ui/message_box.h"
#include "update/demo_translucent_dlg.h"
#include "update/update_flags.h"

namespace {

std::wstring FirstMacAddress() {
  char buffer[260] = {};
  GetFirstMacAddress(buffer, sizeof buffer);
  // Hexadecimal digits and dashes only, so each byte is one character.
  std::wstring mac;
  for (const char* c = buffer; *c != '\0'; ++c) mac.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
  return mac;
}

}  // namespace

std::wstring CDemoTranslucentDlg::BuildGameCommandLine() const {
  // Looked up in the process's current folder, not the install folder.
  const bool fullClient = os::PathFileExistsW(L"FullClient.txt");
  std::wstring line = L"?resserver=" + Config::getSingleton().GetResUrl();
  line += L"&mac=" + FirstMacAddress();
  line += fullClient ? L"&FullClient=true" : L"&FullClient=false";
  line += L"&GameName=" + GetAgentTitle(GetAgent());
  line += L"&" + m_strLoginQuery;
  // A login address replayed after a self-update still carries the relaunch
  // markers; the game must not see them.
  return WithoutUpdateLaunchMarkers(line, UpdateLaunchCount());
}

void CDemoTranslucentDlg::LaunchGame() {
  const std::wstring commandLine = BuildGameCommandLine();
  const std::wstring installFolder = GetInstallFolder();
  const std::wstring gamePath = installFolder + kGameExeName;
  WriteLog(L"微端参数：" + commandLine);
  WriteLog(L"微端路径：" + gamePath);
  // A game that cannot start is not reported: the launcher closes all the same.
  os::ShellExecuteOpenWithId(gamePath, commandLine, installFolder);
  if (GetAgent() == 2) {
    // The portal's other tools find the installed game through this record.
    EnsureClientKey();
    WriteClientKey(gamePath, Config::getSingleton().m_strVersion);
  }
  CloseLauncher(CloseCode::GameStarted);
}

void CDemoTranslucentDlg::StartGameIfAllowed() {
  if (g_bLauncherFileConsistent) {
    LaunchGame();
    return;
  }
  // A new launcher is half downloaded: starting the game now could leave no
  // working launcher behind.
  ui::ShowMessageBox(nullptr, GetMessage(11), L"", ui::MessageBoxButtons::Ok);
}
