/*
 * Win32 directory listing: FindFirstFileW opens a search and fills its first entry, and
 * FindNextFileW continues it. Each system record is copied into the portable FindData, with file
 * times as 64-bit values and the size joined from two halves. The system handle is owned by a
 * DirectorySearch, which FindClose deletes.
 */
#include "platform/directory_search.h"

#include "platform/win32/win32_headers.h"
#include "platform/win32/win32_values.h"

namespace os {

class DirectorySearch : public win32::OwnedHandle<HANDLE, ::FindClose> {
 public:
  using OwnedHandle::OwnedHandle;
};

namespace {

void Copy(const WIN32_FIND_DATAW& from, FindData& to) {
  to.attributes = from.dwFileAttributes;
  to.creationTime = win32::FromFileTime(from.ftCreationTime);
  to.lastAccessTime = win32::FromFileTime(from.ftLastAccessTime);
  to.lastWriteTime = win32::FromFileTime(from.ftLastWriteTime);
  // High 1 and low 0x10 give 4294967312.
  to.size = (static_cast<uint64_t>(from.nFileSizeHigh) << 32) | from.nFileSizeLow;
  to.name = from.cFileName;
}

}  // namespace

void FindClose(DirectorySearch* search) { delete search; }

SearchHandle FindFirstFileW(const std::wstring& pattern, FindData& first) {
  WIN32_FIND_DATAW data{};
  HANDLE handle = ::FindFirstFileW(pattern.c_str(), &data);
  // A failed search gives a null handle and leaves FindFirstFileW's last error for the caller.
  if (handle == INVALID_HANDLE_VALUE) return SearchHandle(nullptr, FindClose);
  Copy(data, first);
  return SearchHandle(new DirectorySearch(handle), FindClose);
}

bool FindNextFileW(DirectorySearch& search, FindData& next) {
  WIN32_FIND_DATAW data{};
  if (!::FindNextFileW(search.handle(), &data)) return false;
  Copy(data, next);
  return true;
}

}  // namespace os
