// Files and folders: each operation is the system call of its name, so the
// system's own rules (read-only files, running images, moves between
// volumes) and error numbers apply.
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>

#include "platform/win32/win32_headers.h"
#include "platform/win32/win32_values.h"
#include <shlwapi.h>

namespace os {

namespace {

// A handle for reading or changing a file's or folder's times.
HANDLE OpenForAttributes(const std::wstring& path, DWORD access) {
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders as well as files, and the wide
  // sharing neither blocks nor is blocked by other open handles to the path.
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// SetFileTime leaves a time unchanged when given null, so 0 maps to null; any other value is
// converted into the caller's storage, which must outlive the call.
const FILETIME* TimeOrNull(uint64_t value, FILETIME& storage) {
  if (value == 0) return nullptr;
  storage = win32::ToFileTime(value);
  return &storage;
}

}  // namespace

// Returns the system's value, INVALID_FILE_ATTRIBUTES when the path cannot be queried.
uint32_t GetFileAttributesW(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

bool SetFileAttributesW(const std::wstring& path, uint32_t attributes) {
  return ::SetFileAttributesW(path.c_str(), attributes) != FALSE;
}

bool PathFileExistsW(const std::wstring& path) { return ::PathFileExistsW(path.c_str()) != FALSE; }

bool DeleteFileW(const std::wstring& path) { return ::DeleteFileW(path.c_str()) != FALSE; }

bool MoveFileW(const std::wstring& from, const std::wstring& to) {
  return ::MoveFileW(from.c_str(), to.c_str()) != FALSE;
}

// Replaces an existing target, and lets the system copy the file and delete the source when the
// move crosses volumes.
bool MoveFileReplaceW(const std::wstring& from, const std::wstring& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
}

bool MoveFileExW(const std::wstring& from, const std::wstring& to, uint32_t flags) {
  return ::MoveFileExW(from.c_str(), to.c_str(), flags) != FALSE;
}

bool CopyFileW(const std::wstring& from, const std::wstring& to, bool failIfExists) {
  return ::CopyFileW(from.c_str(), to.c_str(), failIfExists ? TRUE : FALSE) != FALSE;
}

// The C runtime moves with MoveFileW, which leaves the system's error number.
bool WRename(const std::wstring& from, const std::wstring& to) { return ::_wrename(from.c_str(), to.c_str()) == 0; }

bool CreateDirectoryW(const std::wstring& path) { return ::CreateDirectoryW(path.c_str(), nullptr) != FALSE; }

bool RemoveDirectoryW(const std::wstring& path) { return ::RemoveDirectoryW(path.c_str()) != FALSE; }

std::FILE* WFOpen(const std::wstring& path, const wchar_t* mode) {
  // The runtime keeps the system's error number in _doserrno; a mode it
  // refuses sets none.
  _doserrno = 0;
  ::SetLastError(ERROR_SUCCESS);
  std::FILE* file = ::_wfopen(path.c_str(), mode);
  if (file == nullptr) {
    // Zero means the runtime refused the call before reaching the system, which is reported as an
    // invalid parameter (87).
    const unsigned long systemError = _doserrno;
    ::SetLastError(systemError != 0 ? static_cast<DWORD>(systemError) : ERROR_INVALID_PARAMETER);
  }
  return file;
}

// The 64-bit forms of fseek and ftell reach offsets beyond 2 GiB.
int FSeekI64(std::FILE* stream, int64_t offset, int origin) { return ::_fseeki64(stream, offset, origin); }

int64_t FTellI64(std::FILE* stream) { return ::_ftelli64(stream); }

int64_t GetFileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // A folder counts as a failure with access denied (5), so a size returned is always a file's;
  // every failure returns -1.
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  // A 5 GiB file has high half 1 and low half 0x40000000, giving 5368709120.
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

// Opens the path with write-attribute access only, sets the nonzero times, and closes it again.
bool SetFileTime(const std::wstring& path, const FileTimes& times) {
  HANDLE file = OpenForAttributes(path, FILE_WRITE_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME creation{}, access{}, write{};
  const bool done = ::SetFileTime(file, TimeOrNull(times.creation, creation), TimeOrNull(times.lastAccess, access),
                                  TimeOrNull(times.lastWrite, write)) != FALSE;
  // CloseHandle may change the last error, so SetFileTime's error is saved and restored after
  // closing.
  const DWORD error = ::GetLastError();
  ::CloseHandle(file);
  ::SetLastError(error);
  return done;
}

// Reads the times from the path's attribute data without opening a handle; returns false with the
// system's last error when the path cannot be queried.
bool GetFileTime(const std::wstring& path, FileTimes& times) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  times.creation = win32::FromFileTime(data.ftCreationTime);
  times.lastAccess = win32::FromFileTime(data.ftLastAccessTime);
  times.lastWrite = win32::FromFileTime(data.ftLastWriteTime);
  return true;
}

}  // namespace os
