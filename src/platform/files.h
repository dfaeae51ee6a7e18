// Files and folders with Windows semantics. Each operation returns success and,
// on failure, sets the thread's last error (last_error.h) to the Windows number.
//
// Rules every backend keeps (the posix one emulates them):
// - a move never replaces an existing target unless asked to (MoveFileExW);
//   across drives it is copy + delete;
// - the read-only attribute blocks deletion and overwriting (error 5);
// - the image file of a running program cannot be deleted (error 5) or
//   overwritten or opened for writing (32, a sharing violation), but it can
//   be moved within its drive;
// - file names compare without regard to letter case.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace os {

// File attribute bits (winnt.h values).
inline constexpr uint32_t kFileAttributeReadonly = 0x1;
inline constexpr uint32_t kFileAttributeHidden = 0x2;
inline constexpr uint32_t kFileAttributeSystem = 0x4;
inline constexpr uint32_t kFileAttributeDirectory = 0x10;
inline constexpr uint32_t kFileAttributeArchive = 0x20;
inline constexpr uint32_t kFileAttributeNormal = 0x80;
inline constexpr uint32_t kFileAttributeReparsePoint = 0x400;
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// GetFileAttributesW: the attribute bits, or kInvalidFileAttributes.
uint32_t GetFileAttributesW(const std::wstring& path);
// SetFileAttributesW: kFileAttributeNormal clears every other bit. Only the
// read-only, hidden, system and archive bits are kept on posix.
bool SetFileAttributesW(const std::wstring& path, uint32_t attributes);

// PathFileExistsW: a file or a folder exists at the path.
bool PathFileExistsW(const std::wstring& path);

bool DeleteFileW(const std::wstring& path);
// MoveFileW without flags: fails with 183 when `to` exists.
bool MoveFileW(const std::wstring& from, const std::wstring& to);
// MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED.
bool MoveFileReplaceW(const std::wstring& from, const std::wstring& to);

// MoveFileExW flags (winbase.h values).
inline constexpr uint32_t kMoveFileReplaceExisting = 0x1;  // MOVEFILE_REPLACE_EXISTING
inline constexpr uint32_t kMoveFileCopyAllowed = 0x2;      // MOVEFILE_COPY_ALLOWED
// MoveFileExW: renames `from` to `to` on one drive in a single step. With
// kMoveFileReplaceExisting an existing file `to` is replaced in that same step,
// so that at every instant `to` names either the old file or the new one;
// without it an existing `to` fails with 183. A folder, a read-only file or
// the image of a running program is never replaced (5). Across drives the
// move fails with 17 unless kMoveFileCopyAllowed is given; then the file is
// copied and the original deleted, which is not one step. Other flag bits
// fail with 87.
bool MoveFileExW(const std::wstring& from, const std::wstring& to, uint32_t flags);
// CopyFileW: with failIfExists false an existing `to` is overwritten
// (unless it is read-only: error 5, or a running image: error 32).
bool CopyFileW(const std::wstring& from, const std::wstring& to, bool failIfExists);
// The C runtime's _wrename: fails when `to` exists (183 as the Windows error).
bool WRename(const std::wstring& from, const std::wstring& to);

bool CreateDirectoryW(const std::wstring& path);
// RemoveDirectoryW: only an empty folder (145 otherwise); a symbolic link or
// junction to a folder is removed itself, never what it points to.
bool RemoveDirectoryW(const std::wstring& path);

// _wfopen: a C stream on the file with the C runtime's mode letters
// ("rb", "wb", "ab+", "r", "w" ...). Returns null and sets the last error on
// failure. Opening a read-only file for writing fails with 5, a running image with 32.
std::FILE* WFOpen(const std::wstring& path, const wchar_t* mode);

// The C runtime's _fseeki64 and _ftelli64: positions in a stream as 64-bit
// offsets, whatever width `long` and the system's offset type have (both are
// 32 bits in a 32-bit Windows program). `origin` is SEEK_SET, SEEK_CUR or
// SEEK_END. FSeekI64 returns 0 on success; FTellI64 returns -1 on failure.
int FSeekI64(std::FILE* stream, int64_t offset, int origin);
int64_t FTellI64(std::FILE* stream);

// File size in bytes, or -1 with the last error set.
int64_t GetFileSize(const std::wstring& path);

// File times as FILETIME values: 100-nanosecond intervals since 1601-01-01 UTC.
// A value of 0 leaves that time unchanged.
struct FileTimes {
  uint64_t creation = 0;
  uint64_t lastAccess = 0;
  uint64_t lastWrite = 0;
};
bool SetFileTime(const std::wstring& path, const FileTimes& times);
bool GetFileTime(const std::wstring& path, FileTimes& times);

}  // namespace os
