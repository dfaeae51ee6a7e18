#include "download/target_file.h"

#include "platform/files.h"

namespace {
// Large enough that a fast transfer reaches the disk in few system calls.
constexpr size_t kWriteBufferSize = 256 * 1024;
}  // namespace

bool CTargetFile::Open(const std::wstring& path) {
  Close();
  m_file = os::WFOpen(path, L"wb");
  if (m_file == nullptr) return false;
  std::setvbuf(m_file, nullptr, _IOFBF, kWriteBufferSize);
  return true;
}

bool CTargetFile::Write(const void* data, size_t size) {
  if (m_file == nullptr) return false;
  return std::fwrite(data, 1, size, m_file) == size;
}

bool CTargetFile::Close() {
  if (m_file == nullptr) return true;
  const bool flushed = std::fclose(m_file) == 0;
  m_file = nullptr;
  return flushed;
}
