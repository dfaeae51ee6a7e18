/*
 * Copies a file in 64 KiB chunks. It then gives the target the source's stored attributes, the
 * source's last write time with access set to now, and finally the source's permissions, so a
 * read-only source makes a read-only copy last.
 */
#include "platform/posix/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/emulated_attributes.h"

namespace os::posix {

namespace {

// Reads until end of file. Interrupted calls are retried, and short writes loop until each chunk
// is fully written. Returns 0 or the errno value.
int CopyBytes(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    ssize_t done = 0;
    while (done < got) {
      const ssize_t put = ::write(to, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += put;
    }
  }
}

}  // namespace

int CopyFileContents(const std::string& from, const std::string& to, bool exclusive) {
  FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return errno;
  struct stat info {};
  if (::fstat(source.get(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;

  // Recorded before opening, so that cleanup after a failure deletes only a target this call
  // created.
  const bool existed = ::access(to.c_str(), F_OK) == 0;
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
  FileDescriptor target(::open(to.c_str(), flags, 0666));
  if (target.get() < 0) return errno;

  int error = CopyBytes(source.get(), target.get());
  if (error == 0) {
    // Attributes before the permission bits: a read-only file refuses new
    // extended attributes.
    CopyStoredAttributes(source.get(), target.get());
    // The access time becomes now, and the modification time is the source's.
    const timespec times[2] = {{0, UTIME_NOW}, info.st_mtim};
    if (::futimens(target.get(), times) != 0 || ::fchmod(target.get(), info.st_mode & 07777) != 0) {
      error = errno;
    }
  }
  // A failed close counts as the error only if nothing failed before it.
  if (target.Close() != 0 && error == 0) error = errno;
  if (error != 0 && !existed) ::unlink(to.c_str());
  return error;
}

}  // namespace os::posix
