/*
 * Asks the system for special folders and this executable's path, and reads one INI value with an
 * empty default and a buffer of the path limit.
 */
#include "system/special_paths.h"

#include "common/path_parts.h"
#include "platform/paths.h"
#include "platform/private_profile.h"
#include "platform/special_folders.h"

std::wstring GetDesktopPath() { return os::SHGetFolderPathW(os::SpecialFolder::Desktop); }

std::wstring GetCommonAppDataPath() {
  return os::SHGetFolderPathW(os::SpecialFolder::CommonAppData) + L"\\";
}

std::wstring GetModuleDirectory() {
  return FolderOfPath(os::GetModuleFileNameW());
}

std::wstring ReadIniString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& file) {
  std::wstring value;
  os::GetPrivateProfileStringW(section, key, L"", value, os::kMaxPath, file);
  return value;
}
