/*
 * Takes the running program's file name and drops everything from its last dot: "launch.exe" gives
 * "launch".
 */
#include "system/application_name.h"

#include "common/path_parts.h"
#include "platform/special_folders.h"

std::wstring GetApplicationName() {
  std::wstring name = FileNameOfPath(os::GetModuleFileNameW());
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return name;
}
