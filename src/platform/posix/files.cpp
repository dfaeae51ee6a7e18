// Files and folders with the Windows rules the launcher depends on, emulated
// over Linux: moves replace only when asked to (one rename(2), so the target
// is never missing), moves between drives copy, read-only files
// and running programs are protected, and errors are Windows error numbers.
#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

// Streams reach past 2 GiB only with a 64-bit off_t (the default on 64-bit
// Linux; _FILE_OFFSET_BITS=64 elsewhere).
static_assert(sizeof(off_t) >= sizeof(int64_t), "the posix backend needs 64-bit file offsets");

#include "platform/last_error.h"
#include "platform/posix/emulated_attributes.h"
#include "platform/posix/file_copy.h"
#include "platform/posix/file_times.h"
#include "platform/posix/native_paths.h"
#include "platform/posix/running_images.h"
#include "platform/posix/text_coding.h"
#include "platform/posix/windows_errors.h"

namespace os {

using posix::Fail;
using posix::FailWithErrno;

namespace {

// The native path without trailing slashes, so that a link named with a
// trailing backslash is still the link and not what it points to.
std::string NativeOf(const std::wstring& windowsPath) {
  std::string native = posix::ToNativePath(windowsPath);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

// Relative paths get the current directory in front. The buffer doubles while getcwd reports
// ERANGE; any other getcwd failure returns the path unchanged.
std::string AbsoluteNative(const std::string& native) {
  if (!native.empty() && native.front() == '/') return native;
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return native;
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data()) + "/" + native;
}

// Examples: "a" gives ".", "/a" gives "/", and "/x/y" gives "/x".
std::string ParentOf(const std::string& native) {
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

// The caller's own spelling of the last name. Trailing separators and a bare drive prefix are
// dropped, so "C:name\" gives "name".
std::string LastComponent(const std::wstring& windowsPath) {
  std::wstring path = windowsPath;
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  const size_t separator = path.find_last_of(L"\\/");
  std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
  if (separator == std::wstring::npos && name.size() >= 2 && name[1] == L':') name = name.substr(2);
  return posix::Utf8FromWide(name);
}

// Device and inode identify one entry, whatever names lead to it.
bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Each drive letter is its own volume, and so is each Linux file system.
bool OnSameDrive(const std::string& from, const struct stat& fromInfo, const std::string& to) {
  // Drive letters are compared by the first character of each path's Windows form.
  const std::wstring fromName = posix::FromNativePath(AbsoluteNative(from));
  const std::wstring toName = posix::FromNativePath(AbsoluteNative(to));
  if (fromName.empty() || toName.empty() || fromName[0] != toName[0]) return false;
  struct stat folder {};
  // The target's parent must also sit on the source's file system. If that parent cannot be read,
  // the move is left for rename to judge.
  if (::stat(ParentOf(to).c_str(), &folder) == 0 && folder.st_dev != fromInfo.st_dev) return false;
  return true;
}

bool IsReadOnlyFolder(const std::string& native, const struct stat& info) {
  return S_ISDIR(info.st_mode) && (posix::ReadAttributes(native, info) & kFileAttributeReadonly) != 0;
}

// A move to another drive: the entry is copied and the original deleted.
bool MoveAcrossDrives(const std::string& from, const struct stat& fromInfo, const std::string& to,
                      bool targetExists) {
  // Folders are never copied across drives.
  if (S_ISDIR(fromInfo.st_mode)) return Fail(kErrorNotSameDevice);
  if (posix::IsRunningImage(fromInfo)) return Fail(kErrorAccessDenied);
  if (S_ISLNK(fromInfo.st_mode)) {
    // A link is recreated with the same target text rather than copying what it points to.
    // readlink does not terminate its output, hence the reserved byte and the explicit '\0'.
    std::vector<char> target(4096);
    const ssize_t length = ::readlink(from.c_str(), target.data(), target.size() - 1);
    if (length < 0) return FailWithErrno(errno, from, kErrorAlreadyExists);
    target[static_cast<size_t>(length)] = '\0';
    if (targetExists && ::unlink(to.c_str()) != 0) return FailWithErrno(errno, to, kErrorAlreadyExists);
    if (::symlink(target.data(), to.c_str()) != 0) return FailWithErrno(errno, to, kErrorAlreadyExists);
  } else if (const int error = posix::CopyFileContents(from, to, !targetExists); error != 0) {
    return FailWithErrno(error, to, kErrorAlreadyExists);
  }
  // If the source cannot be deleted, the copy is undone, but only when this move created it.
  if (::unlink(from.c_str()) != 0) {
    const int error = errno;
    if (!targetExists) ::unlink(to.c_str());
    return FailWithErrno(error, from, kErrorAlreadyExists);
  }
  return true;
}

bool MoveEntry(const std::wstring& fromPath, const std::wstring& toPath, bool replaceExisting,
               bool copyAllowed = true) {
  const std::string from = NativeOf(fromPath);
  struct stat fromInfo {};
  if (::lstat(from.c_str(), &fromInfo) != 0) return FailWithErrno(errno, from, kErrorAlreadyExists);

  std::string to = NativeOf(toPath);
  struct stat toInfo {};
  bool targetExists = ::lstat(to.c_str(), &toInfo) == 0;
  if (targetExists && SameEntry(fromInfo, toInfo)) {
    // The names differ in letter case only: give the entry the new spelling.
    to = ParentOf(to) + "/" + LastComponent(toPath);
    if (to == from) return true;
    if (::rename(from.c_str(), to.c_str()) != 0) return FailWithErrno(errno, to, kErrorAlreadyExists);
    return true;
  }
  if (targetExists) {
    if (!replaceExisting) return Fail(kErrorAlreadyExists);
    // Folders never replace an entry or get replaced; replacing a read-only file or a running
    // program is refused as on Windows.
    if (S_ISDIR(toInfo.st_mode) || S_ISDIR(fromInfo.st_mode)) return Fail(kErrorAccessDenied);
    if (posix::IsReadOnlyFile(toInfo) || posix::IsRunningImage(toInfo)) return Fail(kErrorAccessDenied);
  }

  if (OnSameDrive(from, fromInfo, to)) {
    // Without replace, RENAME_NOREPLACE also refuses a target that appeared after the check above.
    const unsigned flags = replaceExisting ? 0 : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) return true;
    int error = errno;
    if (error == EINVAL && flags != 0) {
      // A file system without RENAME_NOREPLACE: the target was checked above.
      if (::rename(from.c_str(), to.c_str()) == 0) return true;
      error = errno;
    }
    // Only EXDEV falls through to the copy; every other rename error is final.
    if (error != EXDEV) return FailWithErrno(error, to, kErrorAlreadyExists);
  }
  // Only MoveFileExW without the copy flag forbids the copy.
  if (!copyAllowed) return Fail(kErrorNotSameDevice);
  return MoveAcrossDrives(from, fromInfo, to, targetExists);
}

}  // namespace

uint32_t GetFileAttributesW(const std::wstring& path) {
  const std::string native = NativeOf(path);
  struct stat info {};
  // lstat, so a link reports its own attributes rather than those of its target.
  if (::lstat(native.c_str(), &info) != 0) {
    FailWithErrno(errno, native, kErrorAlreadyExists);
    return kInvalidFileAttributes;
  }
  return posix::ReadAttributes(native, info);
}

bool SetFileAttributesW(const std::wstring& path, uint32_t attributes) {
  const std::string native = NativeOf(path);
  struct stat info {};
  // stat follows links, so the target of a link gets the attributes.
  if (::stat(native.c_str(), &info) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
  if (const int error = posix::WriteAttributes(native, attributes); error != 0) {
    return FailWithErrno(error, native, kErrorAlreadyExists);
  }
  return true;
}

bool PathFileExistsW(const std::wstring& path) {
  const std::string native = NativeOf(path);
  struct stat info {};
  // lstat, so a link whose target is gone still counts as existing.
  if (::lstat(native.c_str(), &info) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
  return true;
}

bool DeleteFileW(const std::wstring& path) {
  const std::string native = NativeOf(path);
  struct stat info {};
  if (::lstat(native.c_str(), &info) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
  // Like Windows DeleteFile, a folder is refused with access denied.
  if (S_ISDIR(info.st_mode)) return Fail(kErrorAccessDenied);
  if (posix::IsReadOnlyFile(info) || posix::IsRunningImage(info)) return Fail(kErrorAccessDenied);
  if (::unlink(native.c_str()) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
  return true;
}

bool MoveFileW(const std::wstring& from, const std::wstring& to) { return MoveEntry(from, to, false); }

bool MoveFileReplaceW(const std::wstring& from, const std::wstring& to) { return MoveEntry(from, to, true); }

bool MoveFileExW(const std::wstring& from, const std::wstring& to, uint32_t flags) {
  // Any flag other than replace and copy-allowed is rejected before anything moves.
  if ((flags & ~(kMoveFileReplaceExisting | kMoveFileCopyAllowed)) != 0) return Fail(kErrorInvalidParameter);
  return MoveEntry(from, to, (flags & kMoveFileReplaceExisting) != 0, (flags & kMoveFileCopyAllowed) != 0);
}

bool WRename(const std::wstring& from, const std::wstring& to) { return MoveEntry(from, to, false); }

bool CopyFileW(const std::wstring& fromPath, const std::wstring& toPath, bool failIfExists) {
  const std::string from = NativeOf(fromPath);
  struct stat fromInfo {};
  // stat follows links, so the copy takes the contents a link points to.
  if (::stat(from.c_str(), &fromInfo) != 0) return FailWithErrno(errno, from, kErrorFileExists);
  if (S_ISDIR(fromInfo.st_mode)) return Fail(kErrorAccessDenied);

  const std::string to = NativeOf(toPath);
  struct stat toInfo {};
  if (::stat(to.c_str(), &toInfo) == 0) {
    if (SameEntry(fromInfo, toInfo)) return Fail(kErrorSharingViolation);  // the source is open
    if (failIfExists) return Fail(kErrorFileExists);
    // Replacing a folder or a read-only file is refused as on Windows.
    if (S_ISDIR(toInfo.st_mode) || posix::IsReadOnlyFile(toInfo)) return Fail(kErrorAccessDenied);
    if (posix::IsRunningImage(toInfo)) return Fail(kErrorSharingViolation);
  }
  // With failIfExists the target is opened exclusively, which also catches a file created after
  // the check above.
  if (const int error = posix::CopyFileContents(from, to, failIfExists); error != 0) {
    return FailWithErrno(error, to, kErrorFileExists);
  }
  return true;
}

bool CreateDirectoryW(const std::wstring& path) {
  const std::string native = NativeOf(path);
  // 0777 is reduced by the process umask.
  if (::mkdir(native.c_str(), 0777) != 0) {
    // Windows creates one level only: a missing parent is a missing path.
    if (errno == ENOENT) return Fail(kErrorPathNotFound);
    return FailWithErrno(errno, native, kErrorAlreadyExists);
  }
  return true;
}

bool RemoveDirectoryW(const std::wstring& path) {
  const std::string native = NativeOf(path);
  struct stat info {};
  if (::lstat(native.c_str(), &info) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
  if (S_ISLNK(info.st_mode)) {
    // A link to a folder is removed itself; what it points to stays.
    struct stat target {};
    // A link that does not lead to a folder, including a dangling one, is not a directory to
    // remove.
    if (::stat(native.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return Fail(kErrorDirectory);
    if (::unlink(native.c_str()) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
    return true;
  }
  if (!S_ISDIR(info.st_mode)) return Fail(kErrorDirectory);
  // A folder marked read-only cannot be removed, as on Windows.
  if (IsReadOnlyFolder(native, info)) return Fail(kErrorAccessDenied);
  if (::rmdir(native.c_str()) != 0) {
    // Linux reports a non-empty folder as either ENOTEMPTY or EEXIST.
    if (errno == ENOTEMPTY || errno == EEXIST) return Fail(kErrorDirNotEmpty);
    return FailWithErrno(errno, native, kErrorAlreadyExists);
  }
  return true;
}

std::FILE* WFOpen(const std::wstring& path, const wchar_t* mode) {
  // The C runtime's mode letters: r, w or a, then '+' and the text/binary
  // choice, which makes no difference on Linux.
  std::string narrowMode;
  bool writes = false;
  // Examples: "rb+" gives "r+", "wt" gives "w", while "x", "+r" and "rr" are rejected. A null or
  // empty mode leaves nothing and is rejected below.
  for (const wchar_t* c = mode; c != nullptr && *c != L'\0'; ++c) {
    const bool first = c == mode;
    if (first && (*c == L'r' || *c == L'w' || *c == L'a')) {
      narrowMode.push_back(static_cast<char>(*c));
      writes = *c != L'r';
    } else if (!first && *c == L'+') {
      narrowMode.push_back('+');
      writes = true;
    } else if (first || (*c != L't' && *c != L'b')) {
      errno = EINVAL;
      Fail(kErrorInvalidParameter);
      return nullptr;
    }
  }
  if (narrowMode.empty()) {
    errno = EINVAL;
    Fail(kErrorInvalidParameter);
    return nullptr;
  }

  const std::string native = NativeOf(path);
  struct stat info {};
  if (::stat(native.c_str(), &info) == 0) {
    uint32_t refusal = kErrorSuccess;
    // Only an entry that already exists is checked; a folder is refused in every mode, while
    // read-only files and running programs are refused only for writing.
    if (S_ISDIR(info.st_mode) || (writes && posix::IsReadOnlyFile(info))) {
      refusal = kErrorAccessDenied;
    } else if (writes && posix::IsRunningImage(info)) {
      refusal = kErrorSharingViolation;
    }
    if (refusal != kErrorSuccess) {
      errno = EACCES;
      Fail(refusal);
      return nullptr;
    }
  }
  narrowMode.push_back('e');  // not inherited by programs this one starts
  std::FILE* file = std::fopen(native.c_str(), narrowMode.c_str());
  if (file == nullptr) {
    // errno is put back after FailWithErrno, so callers see what fopen reported.
    const int error = errno;
    FailWithErrno(error, native, kErrorFileExists);
    errno = error;
  }
  return file;
}

int FSeekI64(std::FILE* stream, int64_t offset, int origin) {
  // Returns 0 or -1 like the C runtime's _fseeki64.
  return ::fseeko(stream, static_cast<off_t>(offset), origin) == 0 ? 0 : -1;
}

int64_t FTellI64(std::FILE* stream) {
  const off_t position = ::ftello(stream);
  return position < 0 ? -1 : static_cast<int64_t>(position);
}

int64_t GetFileSize(const std::wstring& path) {
  const std::string native = NativeOf(path);
  struct stat info {};
  // stat follows links, so this is the size of a link's target; folders are refused.
  if (::stat(native.c_str(), &info) != 0) {
    FailWithErrno(errno, native, kErrorAlreadyExists);
    return -1;
  }
  if (S_ISDIR(info.st_mode)) {
    Fail(kErrorAccessDenied);
    return -1;
  }
  return static_cast<int64_t>(info.st_size);
}

bool SetFileTime(const std::wstring& path, const FileTimes& times) {
  const std::string native = NativeOf(path);
  struct stat info {};
  if (::stat(native.c_str(), &info) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
  // A zero FileTimes field leaves that time unchanged; UTIME_OMIT tells utimensat to skip it.
  timespec stamps[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  if (times.lastAccess != 0) stamps[0] = posix::TimespecFromFileTime(times.lastAccess);
  if (times.lastWrite != 0) stamps[1] = posix::TimespecFromFileTime(times.lastWrite);
  // Flags 0 means links are followed, matching the stat above.
  if ((times.lastAccess != 0 || times.lastWrite != 0) && ::utimensat(AT_FDCWD, native.c_str(), stamps, 0) != 0) {
    return FailWithErrno(errno, native, kErrorAlreadyExists);
  }
  if (times.creation != 0) {
    // Linux cannot set a birth time, so the creation time is recorded as an extended attribute.
    if (const int error = posix::StoreCreationTime(native, times.creation); error != 0) {
      return FailWithErrno(error, native, kErrorAlreadyExists);
    }
  }
  return true;
}

bool GetFileTime(const std::wstring& path, FileTimes& times) {
  const std::string native = NativeOf(path);
  struct stat info {};
  if (::stat(native.c_str(), &info) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
  // Links are followed here, matching the stat above.
  times = posix::ReadFileTimes(native, info, true);
  return true;
}

}  // namespace os
