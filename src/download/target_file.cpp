#include "download/target_file.h"

#include <cerrno>
#include <memory>

#include "platform/files.h"

bool CTargetFile::OpenWithMode(const std::wstring& path, const wchar_t* mode) {
  Close();
  m_outOfSpace = false;
  m_file = os::WFOpen(path, mode);
  if (m_file == nullptr) return false;
  m_path = path;
  // The bytes come in whole blocks (CHashingWriter): each one goes to the
  // system in one call, without a copy into a buffer of the C runtime's.
  std::setvbuf(m_file, nullptr, _IONBF, 0);
  return true;
}

bool CTargetFile::Open(const std::wstring& path) { return OpenWithMode(path, L"wb"); }

bool CTargetFile::OpenKept(const std::wstring& path, uint64_t& size) {
  if (!OpenWithMode(path, L"r+b")) return false;
  const int64_t end = os::FSeekI64(m_file, 0, SEEK_END) == 0 ? os::FTellI64(m_file) : -1;
  if (end < 0) {
    Close();
    return false;
  }
  size = static_cast<uint64_t>(end);
  return true;
}

bool CTargetFile::ReadKept(uint64_t size, const std::function<bool(const void*, size_t)>& take) {
  if (m_file == nullptr || os::FSeekI64(m_file, 0, SEEK_SET) != 0) return false;
  constexpr size_t kPieceBytes = 256 * 1024;
  const std::unique_ptr<uint8_t[]> piece(new uint8_t[kPieceBytes]);
  uint64_t left = size;
  while (left != 0) {
    const size_t wanted = left < kPieceBytes ? static_cast<size_t>(left) : kPieceBytes;
    if (std::fread(piece.get(), 1, wanted, m_file) != wanted || !take(piece.get(), wanted)) return false;
    left -= wanted;
  }
  // A stream open for update must be positioned between a read and a write.
  return os::FSeekI64(m_file, static_cast<int64_t>(size), SEEK_SET) == 0;
}

bool CTargetFile::Truncate() {
  const std::wstring path = m_path;
  return Close() && Open(path);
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
