/*
 * Strips the module path's folder up to its last backslash and its last extension, so
 * C:\Game\launch.exe gives launch.
 */
#include "app/application_name.h"

#include "platform/special_folders.h"

std::wstring GetApplicationName() {
  std::wstring name = os::GetModuleFileNameW();
  const size_t slash = name.rfind(L'\\');
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return name;
}
