/*
 * Maps errno values from file operations to Windows error numbers and stores them as the thread's
 * last error. Only ENOENT looks at the disk: it checks whether the path's parent folder exists to
 * choose between file-not-found and path-not-found.
 */
#include "platform/posix/windows_errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/last_error.h"

namespace os::posix {

namespace {

constexpr uint32_t kErrorTooManyOpenFiles = 4;

// Drops trailing slashes, then cuts at the last slash: "/a/b/" gives "/a", "/x" gives "/", and a
// bare "name" gives ".".
std::string ParentFolder(const std::string& nativePath) {
  std::string path = nativePath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

uint32_t MissingEntryError(const std::string& nativePath) {
  struct stat info {};
  // stat follows symbolic links, so a link to a folder counts as an existing folder.
  if (::stat(ParentFolder(nativePath).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return kErrorFileNotFound;
  }
  return kErrorPathNotFound;
}

uint32_t WindowsErrorFromErrno(int error, const std::string& nativePath, uint32_t existsError) {
  switch (error) {
    // An error of 0 yields success rather than a failure number.
    case 0:
      return kErrorSuccess;
    case ENOENT:
      return MissingEntryError(nativePath);
    case ENOTDIR:
    case ELOOP:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EINVAL:
      return kErrorAccessDenied;
    case EEXIST:
      return existsError;
    case ENOTEMPTY:
      return kErrorDirNotEmpty;
    case EXDEV:
      return kErrorNotSameDevice;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case ENAMETOOLONG:
      return kErrorFilenameExcedRange;
    case ETXTBSY:
    case EBUSY:
      return kErrorSharingViolation;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EIO:
      return kErrorWriteFault;
    case EBADF:
      return kErrorInvalidHandle;
    default:
      return kErrorAccessDenied;
  }
}

bool FailWithErrno(int error, const std::string& nativePath, uint32_t existsError) {
  SetLastError(WindowsErrorFromErrno(error, nativePath, existsError));
  return false;
}

bool Fail(uint32_t windowsError) {
  SetLastError(windowsError);
  return false;
}

}  // namespace os::posix
