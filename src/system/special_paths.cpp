#include "system/special_paths.h"

#include "platform/paths.h"
#include "platform/private_profile.h"
#include "platform/special_folders.h"

std::wstring GetDesktopPath() { return os::SHGetFolderPathW(os::SpecialFolder::Desktop); }

std::wstring GetCommonAppDataPath() {
  return os::SHGetFolderPathW(os::SpecialFolder::CommonAppData) + L"\\";
}

std::wstring GetModuleDirectory() {
  const std::wstring path = os::GetModuleFileNameW();
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring ReadIniString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& file) {
  std::wstring value;
  os::GetPrivateProfileStringW(section, key, L"", value, os::kMaxPath, file);
  return value;
}
