// Conversions between the system's structures and the platform layer's
// plain values, shared by the files of this backend.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win32/win32_headers.h"

namespace os::win32 {

inline FILETIME ToFileTime(uint64_t value) {
  FILETIME time{};
  time.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

inline uint64_t FromFileTime(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Owns one system handle and closes it with `Close` when destroyed: the
// opaque handle types of the platform layer (directory searches, mutexes,
// registry keys) are these.
template <typename Handle, auto Close>
class OwnedHandle {
 public:
  explicit OwnedHandle(Handle handle) : m_handle(handle) {}
  ~OwnedHandle() { Close(m_handle); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  Handle handle() const { return m_handle; }

 private:
  Handle m_handle;
};

// Sets the thread's last error and returns false: for the calls (registry,
// COM) that hand their error back instead of setting it.
inline bool FailWith(DWORD code) {
  ::SetLastError(code);
  return false;
}

// Calls `fill(buffer, capacity)` of a Get...W function that returns the
// length it wrote, or the size it needs when the buffer is too small, and
// gives the text; empty when it fails (the last error then says why).
template <typename Fill>
std::wstring GrowingText(Fill fill) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(static_cast<size_t>(length) + 1);
  }
}

}  // namespace os::win32
