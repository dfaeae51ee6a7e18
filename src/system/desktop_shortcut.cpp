/*
 * Creates and deletes the launcher's desktop shortcut, found by joining the desktop path with
 * "<name>.lnk". Before writing, it loads any shortcut already there and rewrites it only when its
 * target differs.
 */
#include "system/desktop_shortcut.h"

#include "common/path_parts.h"
#include "config/agent_table.h"
#include "platform/files.h"
#include "platform/shortcuts.h"
#include "system/path_join.h"
#include "system/special_paths.h"

namespace {

bool ShortcutPath(const std::wstring& name, std::wstring& path) {
  return JoinPath(GetDesktopPath(), name + L".lnk", path);
}

}  // namespace

bool CreateDesktopShortcut(const std::wstring& target, const std::wstring& name) {
  if (GetAgent() == 8) return false;
  std::wstring linkPath;
  if (!ShortcutPath(name, linkPath)) return false;
  os::ShellLink existing;
  // Only the target is compared, so a matching shortcut with a different working folder is kept.
  if (os::LoadShellLink(linkPath, existing) && existing.targetPath == target) return true;
  os::ShellLink link;
  link.targetPath = target;
  link.workingDirectory = FolderOfPath(target);
  return os::SaveShellLink(linkPath, link);
}

bool DeleteDesktopShortcut(const wchar_t* name) {
  if (name == nullptr) return false;
  std::wstring linkPath;
  if (!ShortcutPath(name, linkPath)) return false;
  return os::DeleteFileW(linkPath);
}
