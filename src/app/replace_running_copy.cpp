/*
 * Copies the installed launcher to a ".temp" file beside it, checks that copy, moves the started
 * file aside to ".runtemp" and moves the copy into the started file's place, logging each step.
 */
#include "app/replace_running_copy.h"

#include "config/agent_table.h"
#include "config/log.h"
#include "platform/files.h"
#include "system/desktop_shortcut.h"
#include "system/launcher_file.h"
#include "system/logged_file_ops.h"

namespace {

void DeleteLeftover(const std::wstring& path) {
  if (!os::PathFileExistsW(path)) return;
  WriteLog(L"删除临时文件 " + path);
  DeleteFileLogged(path);
}

}  // namespace

void ReplaceRunningCopy(const std::wstring& ownPath, const std::wstring& installedPath) {
  const std::wstring copyPath = installedPath + L".temp";
  // A copy left by an earlier interrupted run is removed first, so the check sees a fresh copy.
  DeleteLeftover(copyPath);
  WriteLog(L"拷贝到临时文件(" + installedPath + L"," + copyPath);
  CopyFileLogged(installedPath, copyPath);
  // Only a program takes the started file's place.
  if (const LauncherCheck check = CheckNewLauncher(copyPath, std::nullopt, L""); !check.m_bAccepted) {
    WriteLog(L"Installed launcher refused (" + check.m_strReason + L"): " + installedPath);
    // The refused copy is deleted, so no ".temp" stays behind.
    DeleteLeftover(copyPath);
    return;
  }

  const std::wstring asidePath = installedPath + L".runtemp";
  // A ".runtemp" from an earlier replacement is removed, so the move aside has a free name.
  DeleteLeftover(asidePath);
  WriteLog(L"拷贝到临时文件(" + ownPath + L"," + asidePath);
  MoveFileLogged(ownPath, asidePath);

  WriteLog(L"移动到正式文件(" + copyPath + L"," + ownPath);
  if (!MoveFileLogged(copyPath, ownPath)) {
    CreateDesktopShortcut(installedPath, GetAgentDisplayName(GetAgent()));
  }
}
