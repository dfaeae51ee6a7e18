/*
 * Walks folder trees with the platform's directory search to move, remove and create them.
 * MoveDirectoryTreeCompletely records each moved file and each created folder in a TreeMoveJournal
 * and undoes them newest first on the first failure. MoveDirectoryTree instead moves what it can
 * and passes over failures. RemoveDirectoryTree recurses into itself, and a per-thread depth
 * counter lets only the outermost call remove the starting folder. MakeDirectories and
 * MakeParentDirectories both step through the path's separators with CreateEachLevel.
 */
#include "system/directory_tree.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/directory_search.h"
#include "platform/files.h"
#include "system/logged_file_ops.h"
#include "system/path_join.h"

namespace {

// Nesting depth of RemoveDirectoryTree: only the outermost call removes the
// starting folder itself. Per thread, as the game's install removes its
// staging folder on a worker.
thread_local int g_removeDepth = 0;

bool IsDotEntry(const std::wstring& name) { return name == L"." || name == L".."; }

bool IsDirectory(uint32_t attributes) { return (attributes & os::kFileAttributeDirectory) != 0; }

// A first failure may come from the read-only attribute. Clearing all attributes allows one more
// try, and a second failure is ignored.
void RemoveFolderRetrying(const std::wstring& path) {
  if (os::RemoveDirectoryW(path)) return;
  os::SetFileAttributesW(path, os::kFileAttributeNormal);
  os::RemoveDirectoryW(path);
}

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// Creates each missing prefix of `path` that ends at a separator.
bool CreateEachLevel(std::wstring path) {
  for (size_t i = 0; i < path.size(); ++i) {
    // Index 0 is skipped so that a leading separator gives no empty prefix. For "C:\a\b\" the
    // prefixes "C:", "C:\a" and "C:\a\b" are checked in turn, and each missing one is created.
    if (!IsSeparator(path[i]) || i == 0) continue;
    const std::wstring prefix = path.substr(0, i);
    if (!os::PathFileExistsW(prefix) && !os::CreateDirectoryW(prefix)) return false;
  }
  return true;
}

// What a complete move has done so far, so that it can be undone.
struct TreeMoveJournal {
  std::vector<std::pair<std::wstring, std::wstring>> movedFiles;  // from, to
  std::vector<std::wstring> createdFolders;
};

bool MoveTreeRecorded(const std::wstring& from, const std::wstring& to, TreeMoveJournal& journal) {
  std::wstring pattern;
  if (!JoinPath(from, L"*.*", pattern)) return false;
  os::FindData entry;
  os::SearchHandle search = os::FindFirstFileW(pattern, entry);
  if (!search) return false;
  // The target is created only once the source can be searched. A target that already existed is
  // not recorded, so the undo never removes it.
  if (!os::PathFileExistsW(to)) {
    if (!os::CreateDirectoryW(to)) return false;
    journal.createdFolders.push_back(to);
  }
  do {
    if (IsDotEntry(entry.name)) continue;
    std::wstring source;
    std::wstring target;
    if (!JoinPath(from, entry.name, source) || !JoinPath(to, entry.name, target)) return false;
    if (IsDirectory(entry.attributes)) {
      if (!MoveTreeRecorded(source, target, journal)) return false;
    } else {
      // A file is recorded only after its move succeeds, so the undo never moves back a file that
      // stayed put.
      if (!MoveFileLogged(source, target)) return false;
      journal.movedFiles.push_back({source, target});
    }
  } while (os::FindNextFileW(*search, entry));
  return true;
}

}  // namespace

bool MoveDirectoryTreeCompletely(const std::wstring& from, const std::wstring& to) {
  TreeMoveJournal journal;
  if (MoveTreeRecorded(from, to, journal)) return true;
  // Newest first, each file goes back from its target to its source; failures here are not
  // checked.
  for (auto it = journal.movedFiles.rbegin(); it != journal.movedFiles.rend(); ++it) {
    MoveFileLogged(it->second, it->first);
  }
  // Only what this move created, and only once empty again.
  for (auto it = journal.createdFolders.rbegin(); it != journal.createdFolders.rend(); ++it) {
    os::RemoveDirectoryW(*it);
  }
  return false;
}

bool MoveDirectoryTree(const std::wstring& from, const std::wstring& to) {
  std::wstring pattern;
  if (!JoinPath(from, L"*.*", pattern)) return false;
  os::FindData entry;
  os::SearchHandle search = os::FindFirstFileW(pattern, entry);
  if (!search) return false;
  // Its result is not checked: an existing folder is fine, and files that then cannot be moved are
  // skipped like any other failure.
  os::CreateDirectoryW(to);
  do {
    if (IsDotEntry(entry.name)) continue;
    std::wstring source;
    std::wstring target;
    // An entry whose path cannot be joined is skipped rather than ending the walk.
    if (!JoinPath(from, entry.name, source) || !JoinPath(to, entry.name, target)) continue;
    if (IsDirectory(entry.attributes)) {
      os::CreateDirectoryW(target);
      MoveDirectoryTree(source, target);
    } else {
      MoveFileLogged(source, target);
    }
  } while (os::FindNextFileW(*search, entry));
  // True once `from` could be searched, however many entries failed.
  return true;
}

void RemoveDirectoryTree(const std::wstring& path) {
  // Raised before any early return, and lowered on each way out, so the depth is back to zero
  // after the outermost call.
  ++g_removeDepth;
  std::wstring pattern;
  os::FindData entry;
  os::SearchHandle search(nullptr, &os::FindClose);
  if (JoinPath(path, L"*.*", pattern)) search = os::FindFirstFileW(pattern, entry);
  if (!search) {
    --g_removeDepth;
    return;
  }
  // The search begins with the folder's own "." entry; skipping dot entries
  // by name rather than by position never passes over a real entry.
  do {
    if (IsDotEntry(entry.name)) continue;
    std::wstring child;
    if (!JoinPath(path, entry.name, child)) continue;
    if (IsDirectory(entry.attributes)) {
      // A reparse point such as a junction is not entered; only the link itself is removed by
      // RemoveFolderRetrying.
      if ((entry.attributes & os::kFileAttributeReparsePoint) == 0) RemoveDirectoryTree(child);
      RemoveFolderRetrying(child);
    } else if (!DeleteFileLogged(child)) {
      os::SetFileAttributesW(child, os::kFileAttributeNormal);
      DeleteFileLogged(child);
    }
  } while (os::FindNextFileW(*search, entry));
  // The search is closed first, so no search handle on the folder remains when the folder is
  // removed.
  search.reset();
  // Only the outermost call removes `path`; a nested call leaves its folder to the caller's
  // RemoveFolderRetrying.
  if (--g_removeDepth == 0) RemoveFolderRetrying(path);
}

bool MakeDirectories(const std::wstring& path) {
  std::wstring copy = path;
  // The added separator makes the last component a prefix too: "a\b" becomes "a\b/" and creates
  // "a", then "a\b". An empty path becomes "/" and creates nothing.
  if (copy.empty() || !IsSeparator(copy.back())) copy += L'/';
  return CreateEachLevel(copy);
}

bool MakeParentDirectories(const std::wstring& path) {
  std::wstring copy = path;
  if (!copy.empty() && IsSeparator(copy.back())) copy.pop_back();
  const size_t last = copy.find_last_of(L"\\/");
  if (last == std::wstring::npos) return true;
  // Cut after the last separator, so the last component is never created: "a\b\c.txt" becomes
  // "a\b\". A path with no separator has nothing to create, and CreateEachLevel's result is
  // dropped.
  copy.resize(last + 1);
  CreateEachLevel(copy);
  return true;
}
