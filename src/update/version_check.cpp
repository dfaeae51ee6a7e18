// Whether the launcher or the game needs an update: the version offered by the
// freshly downloaded version file against the one in use.
#include "config/agent_table.h"
#include "config/file_names.h"
#include "config/install_folder.h"
#include "config/log.h"
#include "config/message_table.h"
#include "platform/files.h"
#include "system/special_paths.h"
#include "ui/message_box.h"
#include "update/demo_translucent_dlg.h"

bool CDemoTranslucentDlg::IsUpToDate(int kind) {
  const std::wstring install = GetInstallFolder();
  if (kind == kVersionLauncher) {
    const std::wstring offered = ReadIniString(L"VERSION", L"LaunchVersion", install + kLauncherVersionTempFile);
    WriteLog(L"ini version: " + offered);
    bool upToDate = false;
    if (offered.empty()) {
      // An unreadable version file must not stop the player: the launcher in use goes on.
      ui::MessageBox(this, GetMessage(8), L"", ui::MessageBoxButtons::Ok);
      upToDate = true;
    } else {
      upToDate = offered == m_strLauncherBuild;
    }
    // A build without an agent always takes the launcher its agent's folder offers.
    if (HasNoBuiltInAgent()) upToDate = false;
    // Three self-updates in a row: stop replacing ourselves rather than loop.
    if (m_nUpdateLaunchCount >= 3) {
      WriteLog(L"m_nUpdateLaunchCount >= 3");
      upToDate = true;
    }
    return upToDate;
  }
  if (kind == kVersionGame) {
    const std::wstring offered = ReadIniString(L"VERSION", L"GameVersion", install + kGameVersionTempFile);
    bool upToDate = false;
    if (offered.empty()) {
      ui::MessageBox(this, GetMessage(8), L"", ui::MessageBoxButtons::Ok);
      upToDate = true;
    } else {
      upToDate = offered == m_strLocalGameVersion;
    }
    // Whatever the versions say, a game without its executable is installed again.
    if (!os::PathFileExistsW(install + kGameExeName)) upToDate = false;
    return upToDate;
  }
  return false;
}
