#include "platform/posix/mutex_name_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/last_error.h"
#include "platform/posix/native_paths.h"

namespace os::posix {

namespace {

constexpr size_t kMaxComponentBytes = 240;

bool IsPlainNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '-';
}

int FlockRetrying(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

uint32_t WindowsErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kErrorPathNotFound;
    case ENOSPC:
      return kErrorDiskFull;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    default:
      return kErrorAccessDenied;
  }
}

// Holds the exclusive guard flock for the lifetime of the object.
class GuardLock {
 public:
  explicit GuardLock(const std::string& guardPath)
      : m_fd(::open(guardPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    if (m_fd >= 0 && FlockRetrying(m_fd, LOCK_EX) != 0) {
      m_error = errno;
      ::close(m_fd);
      m_fd = -1;
    } else if (m_fd < 0) {
      m_error = errno;
    }
  }
  ~GuardLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing drops the flock
  }
  GuardLock(const GuardLock&) = delete;
  GuardLock& operator=(const GuardLock&) = delete;

  bool held() const { return m_fd >= 0; }
  int error() const { return m_error; }

 private:
  int m_fd;
  int m_error = 0;
};

std::string MutexFolder() {
  return (std::filesystem::path(posix::DriveRoot()) / ".kernel-objects" / "mutex").string();
}

}  // namespace

std::string MutexLockFileName(const std::string& utf8Name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : utf8Name) {
    if (IsPlainNameByte(c)) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0xF];
    }
  }
  std::string fileName;
  size_t start = 0;
  while (escaped.size() - start > kMaxComponentBytes) {
    fileName.append(escaped, start, kMaxComponentBytes);
    fileName += "+/";
    start += kMaxComponentBytes;
  }
  fileName.append(escaped, start, std::string::npos);
  return fileName;
}

MutexNameLock AcquireMutexNameLock(const std::string& utf8Name, MutexNameOpen mode,
                                   bool& existed) {
  existed = false;
  MutexNameLock lock;
  const std::filesystem::path folder = MutexFolder();
  lock.path = (folder / MutexLockFileName(utf8Name)).string();
  lock.guardPath = (folder / ".guard").string();

  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(lock.path).parent_path(), ignored);
  GuardLock guard(lock.guardPath);
  if (!guard.held()) {
    SetLastError(WindowsErrorFromErrno(guard.error()));
    return MutexNameLock{};
  }

  const int flags = O_RDONLY | O_CLOEXEC | (mode == MutexNameOpen::kCreateOrJoin ? O_CREAT : 0);
  const int fd = ::open(lock.path.c_str(), flags, 0644);
  if (fd < 0) {
    const int error = errno;
    SetLastError(mode == MutexNameOpen::kJoinExisting && error == ENOENT
                     ? kErrorFileNotFound
                     : WindowsErrorFromErrno(error));
    return MutexNameLock{};
  }
  // Under the guard nobody else takes a lock, so an exclusive try fails
  // exactly when some other handle holds its shared lock.
  existed = FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0;
  if (!existed && mode == MutexNameOpen::kJoinExisting) {
    // A file left by holders that all died: the name is gone.
    ::unlink(lock.path.c_str());
    ::close(fd);
    SetLastError(kErrorFileNotFound);
    return MutexNameLock{};
  }
  if (FlockRetrying(fd, LOCK_SH | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    SetLastError(WindowsErrorFromErrno(error));
    return MutexNameLock{};
  }
  lock.fd = fd;
  return lock;
}

void ReleaseMutexNameLock(MutexNameLock& lock) {
  if (lock.fd < 0) return;
  {
    GuardLock guard(lock.guardPath);
    // Exclusive succeeds only when this is the last holder; the guard keeps
    // anyone from joining between the test and the unlink.
    if (guard.held() && FlockRetrying(lock.fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(lock.path.c_str());
    }
    ::close(lock.fd);
  }
  lock.fd = -1;
}

}  // namespace os::posix
