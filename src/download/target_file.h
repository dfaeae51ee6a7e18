// The file a download attempt writes: opened (created or emptied, or kept to
// be continued) when the attempt begins and closed exactly once when it ends.
// Unbuffered: each Write reaches the system at once, so callers write in
// large blocks.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class CTargetFile {
 public:
  CTargetFile() = default;
  ~CTargetFile() { Close(); }
  CTargetFile(const CTargetFile&) = delete;
  CTargetFile& operator=(const CTargetFile&) = delete;

  // Creates the file or truncates it. False (last error set) on failure.
  bool Open(const std::wstring& path);
  // Opens the file with its bytes kept, for writes after them; `size` is
  // how many it holds. False (last error set) when it cannot be opened.
  bool OpenKept(const std::wstring& path, uint64_t& size);
  // Hands the first `size` bytes to `take` in pieces, then places the next
  // write at `size`. False when they cannot all be read or `take` refuses one.
  bool ReadKept(uint64_t size, const std::function<bool(const void*, size_t)>& take);
  // Empties the open file, for writes from its start.
  bool Truncate();
  // Writes all bytes or reports failure (for example a full disk).
  bool Write(const void* data, size_t size);
  // Closes; false when the system reports that written bytes were lost.
  bool Close();
  bool IsOpen() const { return m_file != nullptr; }
  // The last failed Write or Close failed for lack of space on the drive.
  bool IsOutOfSpace() const { return m_outOfSpace; }

 private:
  // Opens unbuffered with the C runtime's mode letters.
  bool OpenWithMode(const std::wstring& path, const wchar_t* mode);

  std::FILE* m_file = nullptr;
  std::wstring m_path;
  bool m_outOfSpace = false;
};
