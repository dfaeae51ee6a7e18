// Which files this system can start as programs: ELF images built for the
// machine and byte order of the running program, and "#!" scripts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/last_error.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/native_paths.h"
#include "platform/posix/windows_errors.h"
#include "platform/program_image.h"

namespace os {

namespace {

// Up to kProgramHeadBytes from the start of an open file.
std::vector<uint8_t> ReadHead(int fd) {
  std::vector<uint8_t> head(kProgramHeadBytes);
  size_t got = 0;
  while (got < head.size()) {
    const ssize_t read = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  head.resize(got);
  return head;
}

// The ELF identification that a program must share with this one to run
// here: class, byte order (e_ident[4], [5]) and machine (e_machine).
struct ElfKind {
  uint8_t m_class = 0;
  uint8_t m_byteOrder = 0;
  uint8_t m_machine[2] = {};
  bool operator==(const ElfKind&) const = default;
};

ElfKind KindOf(const std::vector<uint8_t>& head) {
  ElfKind kind;
  if (head.size() < 20) return kind;
  kind.m_class = head[4];
  kind.m_byteOrder = head[5];
  kind.m_machine[0] = head[18];
  kind.m_machine[1] = head[19];
  return kind;
}

const ElfKind& OwnKind() {
  static const ElfKind own = [] {
    posix::FileDescriptor self(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    return self.valid() ? KindOf(ReadHead(self.get())) : ElfKind{};
  }();
  return own;
}

bool NotAProgram(std::wstring* reason, const wchar_t* why) {
  if (reason != nullptr) *reason = why;
  return posix::Fail(kErrorBadExeFormat);
}

}  // namespace

bool IsRunnableProgramFile(const std::wstring& path, std::wstring* reason) {
  const std::string native = posix::ToNativePath(path);
  posix::FileDescriptor file(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0) {
    const int error = errno;
    if (reason != nullptr) *reason = L"cannot be read";
    return posix::FailWithErrno(error, native, kErrorAlreadyExists);
  }
  if (!S_ISREG(info.st_mode)) {
    if (reason != nullptr) *reason = L"not a file";
    return posix::Fail(kErrorAccessDenied);
  }
  const std::vector<uint8_t> head = ReadHead(file.get());
  if (head.size() >= 2 && head[0] == '#' && head[1] == '!') return true;
  if (const wchar_t* fault = ElfImageFault(head, static_cast<uint64_t>(info.st_size))) {
    return NotAProgram(reason, fault);
  }
  if (!(KindOf(head) == OwnKind())) return NotAProgram(reason, L"an ELF program for another machine");
  return true;
}

}  // namespace os
