#include "download/target_file.h"

#include "platform/files.h"

namespace {
// Large enough that a fast transfer reaches the disk in few system calls.
constexpr size_t kWriteBufferSize = 256 * 1024;
}  // namespace

bool CTargetFile::Open(const std::wstring& path) {
  Close();
  file_ = os::WFOpen(path, L"wb");
  if (file_ == nullptr) return false;
  std::setvbuf(file_, nullptr, _IOFBF, kWriteBufferSize);
  return true;
}

bool CTargetFile::Write(const void* data, size_t size) {
  if (file_ == nullptr) return false;
  return std::fwrite(data, 1, size, file_) == size;
}

bool CTargetFile::Close() {
  if (file_ == nullptr) return true;
  const bool flushed = std::fclose(file_) == 0;
  file_ = nullptr;
  return flushed;
}
