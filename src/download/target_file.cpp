#include "download/target_file.h"

#include <cerrno>

#include "platform/files.h"

bool CTargetFile::Open(const std::wstring& path) {
  Close();
  m_outOfSpace = false;
  m_file = os::WFOpen(path, L"wb");
  if (m_file == nullptr) return false;
  // The bytes come in whole blocks (CHashingWriter): each one goes to the
  // system in one call, without a copy into a buffer of the C runtime's.
  std::setvbuf(m_file, nullptr, _IONBF, 0);
  return true;
}

bool CTargetFile::Write(const void* data, size_t size) {
  if (m_file == nullptr) return false;
  errno = 0;
  if (std::fwrite(data, 1, size, m_file) == size) return true;
  // The C runtime reports a full disk as ENOSPC on every system.
  m_outOfSpace = errno == ENOSPC;
  return false;
}

bool CTargetFile::Close() {
  if (m_file == nullptr) return true;
  errno = 0;
  const bool flushed = std::fclose(m_file) == 0;
  if (!flushed) m_outOfSpace = errno == ENOSPC;
  m_file = nullptr;
  return flushed;
}
