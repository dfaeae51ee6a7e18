/*
 * Turns a partner hall's command line into the launcher's key/value form, saves it through the
 * launch settings and reads it back, and pulls the hall key and the file name's position code out
 * of texts. SaveHallCommandLine writes only when ConvertHallCommandLine gives text, and
 * HallKeyFromSavedCommandLine reads the saved form.
 */
#include "app/command_line.h"

#include <cwchar>

#include "common/replace_all.h"
#include "config/agent_table.h"
#include "config/launch_settings.h"
#include "config/log.h"

std::wstring ConvertHallCommandLine(const std::wstring& commandLine) {
  if (!Contains(commandLine, L"ID") || !Contains(commandLine, L"Key")) return std::wstring();
  std::wstring converted = commandLine;
  // Traced: "ID=1,Key=2,MutexKey=3" becomes "ID=1&Key=2&MutexKey=3", then
  // "openid=1&Key=2&MutexKey=3", then "openid=1&openkey=2&Mutexopenkey=3".
  ReplaceAll(converted, L",", L"&");
  ReplaceAll(converted, L"ID", L"openid");
  ReplaceAll(converted, L"Key", L"openkey");
  // The previous step also turned the hall's "MutexKey" into "Mutexopenkey".
  ReplaceAll(converted, L"Mutexopenkey", L"MutexKey");
  return converted;
}

std::wstring SaveHallCommandLine(const std::wstring& commandLine) {
  LaunchSettings& settings = LaunchSettings::getSingleton();
  const std::wstring converted = ConvertHallCommandLine(commandLine);
  // The settings are read back even when nothing was written, so a start without the hall's line
  // still returns what an earlier hall start saved.
  if (!converted.empty()) settings.WriteCmdLine(GetAgent(), converted);
  WriteLog(L"QQcmd:" + commandLine);
  const std::wstring saved = settings.ReadCmdLine(GetAgent());
  WriteLog(L"strSaveCmdLine:" + saved);
  return saved;
}

std::wstring HallKeyFromSavedCommandLine(const std::wstring& saved) {
  const size_t at = saved.find(kHallKeyMarker);
  if (at == std::wstring::npos) return std::wstring();
  // Everything after the first marker up to the end of the text is returned, so
  // "openid=1&openkey=2&MutexKey=3" gives "3".
  return saved.substr(at + std::wcslen(kHallKeyMarker));
}

std::optional<std::wstring> PositionCodeFromExePath(const std::wstring& exePath) {
  const size_t slash = exePath.find_last_of(L"\\/");
  std::wstring baseName = slash == std::wstring::npos ? exePath : exePath.substr(slash + 1);
  const size_t dot = baseName.rfind(L'.');
  if (dot != std::wstring::npos) baseName.resize(dot);
  // Both separators count, so "D:\g\launch_42.exe" gives "42" and "launch_.exe" gives an empty
  // code.
  const size_t underscore = baseName.find(L'_');
  if (underscore == std::wstring::npos) return std::nullopt;
  return baseName.substr(underscore + 1);
}
