// Directory search in the manner of FindFirstFileW / FindNextFileW / FindClose.
// The pattern is a folder followed by "\*.*" or "\*"; other wildcards in the
// last component match as on Windows ('*' any run, '?' one character, without
// regard to case). A search of a folder returns "." and ".." first.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace os {

struct FindData {
  uint32_t attributes = 0;
  uint64_t creationTime = 0;    // FILETIME values
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
  uint64_t size = 0;
  std::wstring name;            // cFileName: the entry's name without folder
};

class DirectorySearch;
// FindClose: ends the search. The handle below calls it on destruction.
void FindClose(DirectorySearch* search);
using SearchHandle = std::unique_ptr<DirectorySearch, void (*)(DirectorySearch*)>;

// FindFirstFileW: a handle and the first entry, or a null handle with the last
// error set (2 no match, 3 folder missing).
SearchHandle FindFirstFileW(const std::wstring& pattern, FindData& first);
// FindNextFileW: false with last error 18 at the end.
bool FindNextFileW(DirectorySearch& search, FindData& next);

}  // namespace os
