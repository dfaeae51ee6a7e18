/*
 * Checks names that a server supplies before they are used in the install folder. IsPlainFileName
 * tests the name's shape, and IsLauncherOwnFile lowercases it and compares it with each of the
 * launcher's fixed names and name patterns. A name is acceptable only when it passes the first
 * test and fails the second.
 */
#include "config/launcher_files.h"

#include <algorithm>
#include <cwctype>
#include <initializer_list>

#include "config/file_names.h"

namespace {

std::wstring Lower(std::wstring text) {
  // towlower follows the current C locale; lowering both sides lets LAUNCH.EXE match launch.exe.
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towlower(ch));
  return text;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsDeviceName(const std::wstring& lowerName) {
  // The device names count with any extension ("nul.txt" is NUL too).
  const std::wstring stem = lowerName.substr(0, lowerName.find(L'.'));
  for (const wchar_t* device : {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"}) {
    if (stem == device) return true;
  }
  // com1 to com9 and lpt1 to lpt9 are devices; com0 fails the digit range and com10 fails the
  // length of 4.
  return stem.size() == 4 && (stem.rfind(L"com", 0) == 0 || stem.rfind(L"lpt", 0) == 0) &&
         stem[3] >= L'1' && stem[3] <= L'9';
}

}  // namespace

bool IsPlainFileName(const std::wstring& name) {
  // The limit of 255 counts wchar_t units, not characters.
  if (name.empty() || name.size() > 255 || name == L"." || name == L"..") return false;
  for (wchar_t ch : name) {
    if (ch < 32 || std::wstring_view(L"<>:\"/\\|?*").find(ch) != std::wstring_view::npos) return false;
  }
  if (name.back() == L'.' || name.back() == L' ') return false;
  return !IsDeviceName(Lower(name));
}

bool IsLauncherOwnFile(const std::wstring& name) {
  const std::wstring lower = Lower(name);
  for (const wchar_t* own :
       {kLauncherExeName, kLauncherBackupName, kNewLauncherTempName, kLauncherVersionFile,
        kLauncherVersionTempFile, kGameVersionFile, kGameVersionTempFile, kLaunchDataFileName,
        kLaunchAgentFileName, kLogFileName, kGameStagingFolder, kGameAsideFolder, kGameArchiveResumeRecord}) {
    if (lower == Lower(own)) return true;
  }
  // The window copies launchBin.exe, launchBin2.exe ... and the names of a
  // launcher replacement in progress.
  if (lower.rfind(L"launchbin", 0) == 0 && EndsWith(lower, L".exe")) return true;
  // Any name ending in .temp or .runtemp is refused, not just the launcher's own.
  return EndsWith(lower, L".temp") || EndsWith(lower, L".runtemp");
}

bool IsAcceptableServerFileName(const std::wstring& name) {
  return IsPlainFileName(name) && !IsLauncherOwnFile(name);
}
