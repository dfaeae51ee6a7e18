#include "platform/posix/locked_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/posix/file_descriptor.h"
#include "platform/last_error.h"

namespace os::posix {

namespace {

// Another process replacing the file between our open and our lock makes us
// start over; this bounds the pathological case of endless replacement.
constexpr int kMaxAttempts = 10000;

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The Windows error for a failed open or write: a missing file is 2 only when
// its folder exists, as CreateFileW reports it.
uint32_t WindowsErrorFor(int error, const std::string& path, bool writing) {
  switch (error) {
    case ENOENT: return IsFolder(ParentFolder(path)) ? kErrorFileNotFound : kErrorPathNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return kErrorAccessDenied;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameExcedRange;
    case EWOULDBLOCK: return kErrorSharingViolation;
    default: return writing ? kErrorWriteFault : kErrorReadFault;
  }
}

bool Fail(uint32_t error) {
  SetLastError(error);
  return false;
}

bool LockFile(int fd, int operation) {
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(count));
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(count);
  }
  return true;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The user extended attributes (where the backend keeps the hidden, system
// and archive bits) go with the file's contents to the new version.
void CopyUserAttributes(int fromFd, int toFd) {
  const ssize_t listSize = ::flistxattr(fromFd, nullptr, 0);
  if (listSize <= 0) return;
  std::string names(static_cast<size_t>(listSize), '\0');
  const ssize_t got = ::flistxattr(fromFd, names.data(), names.size());
  if (got <= 0) return;
  names.resize(static_cast<size_t>(got));
  for (size_t begin = 0; begin < names.size();) {
    const std::string name = names.c_str() + begin;
    begin += name.size() + 1;
    if (name.rfind("user.", 0) != 0) continue;
    const ssize_t valueSize = ::fgetxattr(fromFd, name.c_str(), nullptr, 0);
    if (valueSize < 0) continue;
    std::string value(static_cast<size_t>(valueSize), '\0');
    const ssize_t read = ::fgetxattr(fromFd, name.c_str(), value.data(), value.size());
    if (read < 0) continue;
    ::fsetxattr(toFd, name.c_str(), value.data(), static_cast<size_t>(read), 0);
  }
}

// The file being replaced: its permissions and attributes carry over.
struct ReplacedFile {
  int fd;
  mode_t mode;
};

// Writes `bytes` to a new hidden file beside `target` and returns its name.
// Without a file being replaced the process's umask decides the permissions,
// as for any new file.
bool WriteTemporarySibling(const std::string& target, const std::string& bytes,
                           std::optional<ReplacedFile> replaced, std::string& temporaryPath) {
  static std::atomic<unsigned> counter{0};
  // A shortened name keeps the temporary one within the file system's limit.
  const std::string stem = ParentFolder(target) + "/." + BaseName(target).substr(0, 100) +
                           ".zn-" + std::to_string(::getpid()) + "-";
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporaryPath = stem + std::to_string(counter.fetch_add(1)) + ".tmp";
    fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Fail(WindowsErrorFor(errno, temporaryPath, true));
  FileDescriptor file(fd);
  if (replaced) CopyUserAttributes(replaced->fd, fd);
  const bool written = (!replaced || ::fchmod(fd, replaced->mode) == 0) && WriteAll(fd, bytes) &&
                       ::fdatasync(fd) == 0;
  if (!written) {
    const int error = errno;
    ::unlink(temporaryPath.c_str());
    return Fail(WindowsErrorFor(error, target, true));
  }
  return true;
}

// The file itself when the path is a symbolic link, so that replacing the
// file keeps the link.
std::string ResolveLink(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

enum class Outcome { Done, Failed, Retry };

// No file yet: the new one is linked into place, which fails rather than
// replace a file that another process created in the meantime.
Outcome CreateEditedFile(const std::string& target, const FileEdit& edit) {
  if (!IsFolder(ParentFolder(target))) {
    SetLastError(kErrorPathNotFound);
    return Outcome::Failed;
  }
  const std::optional<std::string> bytes = edit(std::nullopt);
  if (!bytes) return Outcome::Done;
  std::string temporary;
  if (!WriteTemporarySibling(target, *bytes, std::nullopt, temporary)) return Outcome::Failed;
  if (::link(temporary.c_str(), target.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return Outcome::Done;
  }
  const int error = errno;
  if (error == EEXIST) {
    ::unlink(temporary.c_str());
    return Outcome::Retry;
  }
  // File systems without hard links: a plain rename is the best left.
  if ((error == EPERM || error == ENOTSUP || error == EMLINK || error == ENOSYS) &&
      ::rename(temporary.c_str(), target.c_str()) == 0) {
    return Outcome::Done;
  }
  ::unlink(temporary.c_str());
  SetLastError(WindowsErrorFor(error, target, true));
  return Outcome::Failed;
}

Outcome ReplaceWithEditedFile(int fd, const std::string& target, const FileEdit& edit) {
  if (!LockFile(fd, LOCK_EX)) {
    SetLastError(kErrorSharingViolation);
    return Outcome::Failed;
  }
  // The lock is only worth something if it is on the file now at the path.
  struct stat held {};
  struct stat current {};
  if (::fstat(fd, &held) != 0) {
    SetLastError(kErrorWriteFault);
    return Outcome::Failed;
  }
  if (::stat(target.c_str(), &current) != 0 || held.st_ino != current.st_ino ||
      held.st_dev != current.st_dev) {
    return Outcome::Retry;
  }
  // A folder in the way, or a file without write permission (the posix form
  // of the read-only attribute, which binds even the superuser here).
  if (S_ISDIR(held.st_mode) || (held.st_mode & S_IWUSR) == 0) {
    SetLastError(kErrorAccessDenied);
    return Outcome::Failed;
  }
  std::string bytes;
  if (!ReadAll(fd, bytes)) {
    SetLastError(WindowsErrorFor(errno, target, false));
    return Outcome::Failed;
  }
  const std::optional<std::string> replacement = edit(bytes);
  if (!replacement) return Outcome::Done;
  std::string temporary;
  if (!WriteTemporarySibling(target, *replacement, ReplacedFile{fd, held.st_mode & 07777},
                             temporary)) {
    return Outcome::Failed;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    SetLastError(WindowsErrorFor(error, target, true));
    return Outcome::Failed;
  }
  return Outcome::Done;
}

}  // namespace

bool ReadLockedFile(const std::string& nativePath, std::string& bytes) {
  FileDescriptor file(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return Fail(WindowsErrorFor(errno, nativePath, false));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Fail(kErrorReadFault);
  if (S_ISDIR(info.st_mode)) return Fail(kErrorAccessDenied);
  if (!LockFile(file.get(), LOCK_SH)) return Fail(kErrorSharingViolation);
  if (!ReadAll(file.get(), bytes)) return Fail(WindowsErrorFor(errno, nativePath, false));
  return true;
}

bool EditLockedFile(const std::string& nativePath, const FileEdit& edit) {
  const std::string target = ResolveLink(nativePath);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    FileDescriptor file(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    Outcome outcome;
    if (file.valid()) {
      outcome = ReplaceWithEditedFile(file.get(), target, edit);
    } else if (errno == ENOENT) {
      outcome = CreateEditedFile(target, edit);
    } else {
      return Fail(WindowsErrorFor(errno, target, true));
    }
    if (outcome != Outcome::Retry) return outcome == Outcome::Done;
  }
  return Fail(kErrorSharingViolation);
}

}  // namespace os::posix
