// The file a download attempt writes: opened (created or emptied) when the
// attempt begins and closed exactly once when it ends. Unbuffered: each Write
// reaches the system at once, so callers write in large blocks.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class CTargetFile {
 public:
  CTargetFile() = default;
  ~CTargetFile() { Close(); }
  CTargetFile(const CTargetFile&) = delete;
  CTargetFile& operator=(const CTargetFile&) = delete;

  // Creates the file or truncates it. False (last error set) on failure.
  bool Open(const std::wstring& path);
  // Writes all bytes or reports failure (for example a full disk).
  bool Write(const void* data, size_t size);
  // Closes; false when the system reports that written bytes were lost.
  bool Close();
  bool IsOpen() const { return m_file != nullptr; }
  // The last failed Write or Close failed for lack of space on the drive.
  bool IsOutOfSpace() const { return m_outOfSpace; }

 private:
  std::FILE* m_file = nullptr;
  bool m_outOfSpace = false;
};
