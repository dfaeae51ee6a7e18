// Directory search over a Linux folder. The folder is read once when the
// search starts; entries come back sorted by name without regard to case,
// after "." and ".." (which a drive's root folder does not have).
#include "platform/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/posix/native_paths.h"
#include "platform/posix/emulated_attributes.h"
#include "platform/posix/file_times.h"
#include "platform/posix/case_fold.h"
#include "platform/posix/text_coding.h"
#include "platform/posix/windows_errors.h"

namespace os {

// Holds every entry a search matched, gathered in full by FindFirstFileW before the handle exists,
// so later changes to the folder do not show up in a running search.
class DirectorySearch {
 public:
  explicit DirectorySearch(std::vector<FindData> entries) : m_entries(std::move(entries)) {}

  // Copies the entry at the cursor and moves past it. Once all entries are handed out it returns
  // false, and keeps doing so because the cursor is never reset.
  bool Next(FindData& next) {
    if (m_position >= m_entries.size()) return false;
    next = m_entries[m_position++];
    return true;
  }

 private:
  std::vector<FindData> m_entries;
  size_t m_position = 0;
};

namespace {

// Windows wildcards: '*' any run of characters, '?' one character, letters
// without regard to case; "*.*" matches every name, with or without a dot.
bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name) {
  // Greedy matching with backtracking to the last '*'. Characters are compared exactly, so the
  // caller upper-cases both sides first. Example: pattern "A*C" against "ABC": 'A' matches, '*'
  // records p=1 and n=1, 'C' fails against 'B', the star takes 'B', and 'C' then matches, ending
  // with p equal to 3, the pattern's length.
  size_t p = 0;
  size_t n = 0;
  size_t starPattern = std::wstring_view::npos;
  size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      starPattern = p++;
      starName = n;
    } else if (starPattern != std::wstring_view::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

// A Windows folder path that is exactly a drive root such as "C:\".
bool IsWindowsRootFolder(const std::wstring& folder) {
  return folder.size() == 3 && folder[1] == L':' && folder[2] == L'\\';
}

FindData DescribeEntry(const std::string& folder, const std::string& name, const struct stat& info) {
  // Joins without doubling the slash when the folder is the Linux root itself.
  const std::string native = folder == "/" ? "/" + name : folder + "/" + name;
  FindData data;
  data.name = posix::WideFromUtf8(name);
  data.attributes = posix::ReadAttributes(native, info);
  // Links are not followed, so the times describe the entry that lstat described.
  const FileTimes times = posix::ReadFileTimes(native, info, false);
  data.creationTime = times.creation;
  data.lastAccessTime = times.lastAccess;
  data.lastWriteTime = times.lastWrite;
  // Only regular files report a size; folders and links report 0.
  data.size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
  return data;
}

}  // namespace

// The deleter of SearchHandle, so dropping a handle frees its search.
void FindClose(DirectorySearch* search) { delete search; }

SearchHandle FindFirstFileW(const std::wstring& pattern, FindData& first) {
  SearchHandle none(nullptr, &FindClose);
  // Splits at the last separator of either kind. The folder keeps its trailing separator, and the
  // part after it is the name pattern.
  const size_t separator = pattern.find_last_of(L"\\/");
  std::wstring folderPath = separator == std::wstring::npos ? std::wstring() : pattern.substr(0, separator + 1);
  std::wstring namePattern = separator == std::wstring::npos ? pattern : pattern.substr(separator + 1);
  // A bare drive prefix such as "C:*.txt" becomes the folder "C:\" with the pattern "*.txt".
  if (separator == std::wstring::npos && namePattern.size() >= 2 && namePattern[1] == L':') {
    folderPath = namePattern.substr(0, 2) + L"\\";
    namePattern = namePattern.substr(2);
  }
  // A pattern ending in a separator names no entry and finds nothing.
  if (namePattern.empty()) {
    SetLastError(kErrorFileNotFound);
    return none;
  }
  if (namePattern == L"*.*") namePattern = L"*";

  // Without a folder part the current directory is searched. Trailing slashes are trimmed, except
  // on "/" itself.
  std::string folder = folderPath.empty() ? std::string(".") : posix::ToNativePath(folderPath);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    // Only a permission error is reported as access denied; every other failure to open counts as
    // a missing path.
    SetLastError(errno == EACCES || errno == EPERM ? kErrorAccessDenied : kErrorPathNotFound);
    return none;
  }
  std::vector<std::string> names;
  // readdir gives no order. "." and ".." are dropped here and put back at the front below, unless
  // the folder is a root.
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);

  std::vector<std::pair<std::wstring, std::string>> sorted;
  sorted.reserve(names.size());
  for (std::string& name : names) {
    // Each name is sorted by its upper-cased form, and ties fall back to the native name as the
    // pair's second key.
    sorted.emplace_back(posix::UpperCaseName(posix::WideFromUtf8(name)), std::move(name));
  }
  std::sort(sorted.begin(), sorted.end());

  // The folder is resolved to an absolute path so that a drive's root folder is recognised however
  // it was named. If realpath fails, the folder counts as an ordinary one.
  char absolute[4096];
  const bool rootFolder = folder == "/" ||
                          (::realpath(folder.c_str(), absolute) != nullptr &&
                           IsWindowsRootFolder(posix::FromNativePath(absolute)));
  std::vector<std::string> ordered;
  if (!rootFolder) {
    ordered.emplace_back(".");
    ordered.emplace_back("..");
  }
  for (auto& [upper, name] : sorted) ordered.push_back(std::move(name));

  const std::wstring upperPattern = posix::UpperCaseName(namePattern);
  std::vector<FindData> entries;
  for (const std::string& name : ordered) {
    // Both the pattern and the name are upper-cased, so the match ignores letter case.
    if (!MatchesWildcard(upperPattern, posix::UpperCaseName(posix::WideFromUtf8(name)))) continue;
    const std::string native = folder == "/" ? "/" + name : folder + "/" + name;
    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0) continue;  // removed meanwhile
    entries.push_back(DescribeEntry(folder, name, info));
  }
  // No match at all gives no handle, and the error is file-not-found.
  if (entries.empty()) {
    SetLastError(kErrorFileNotFound);
    return none;
  }
  auto search = SearchHandle(new DirectorySearch(std::move(entries)), &FindClose);
  // The first match goes straight into `first`; FindNextFileW continues from the second.
  search->Next(first);
  return search;
}

bool FindNextFileW(DirectorySearch& search, FindData& next) {
  if (!search.Next(next)) {
    // Running out of entries is reported as no-more-files.
    SetLastError(kErrorNoMoreFiles);
    return false;
  }
  return true;
}

}  // namespace os
