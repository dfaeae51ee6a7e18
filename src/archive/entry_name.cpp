#include "archive/entry_name.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool IsDotsAndSpacesOnly(const std::wstring& component) {
  return component.find_first_not_of(L". ") == std::wstring::npos;
}

}  // namespace

bool IsContainedEntryName(const std::wstring& name) {
  if (name.empty() || IsSeparator(name.front())) return false;
  if (name.find(L':') != std::wstring::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::wstring component = name.substr(start, end - start);
    if (!component.empty() && IsDotsAndSpacesOnly(component)) return false;
    start = end + 1;
  }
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
