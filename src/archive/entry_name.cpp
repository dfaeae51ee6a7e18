/*
 * Checks stored zip entry names component by component, and turns their separators into
 * backslashes.
 */
#include "archive/entry_name.h"

#include "config/launcher_files.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

}  // namespace

bool IsSafeEntryName(const std::wstring& name) {
  // A folder entry's last separator is left out of the scan. "a/" checks only "a", but "a//" still
  // yields an empty last component.
  const size_t length = IsFolderEntryName(name) ? name.size() - 1 : name.size();
  size_t start = 0;
  do {
    size_t end = start;
    while (end < length && !IsSeparator(name[end])) ++end;
    const std::wstring component = name.substr(start, end - start);
    if (!IsPlainFileName(component)) return false;
    if (start == 0 && IsLauncherOwnFile(component)) return false;
    start = end + 1;
  } while (start <= length);
  return true;
}

bool IsFolderEntryName(const std::wstring& name) {
  return !name.empty() && IsSeparator(name.back());
}

std::wstring WithBackslashes(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}
