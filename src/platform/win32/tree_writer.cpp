// Filling a folder on Windows: each operation is the system call it stands
// for, with the path made absolute from the folder; the system's own rules
// (replacing files, read-only files, running images, letter case) apply.
#include "platform/tree_writer.h"

#include "platform/win32/win32_headers.h"
#include "platform/win32/win32_values.h"

namespace os {

namespace {

// Owns a handle from CreateFileW. Close marks it INVALID_HANDLE_VALUE, so the destructor then does
// nothing and the handle is never closed twice.
class Win32TreeFile : public TreeFile {
 public:
  explicit Win32TreeFile(HANDLE file) : m_file(file) {}
  ~Win32TreeFile() override {
    if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
  }

  bool Write(const void* data, size_t size) override {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
      // WriteFile takes at most 4 GiB at once.
      const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!::WriteFile(m_file, bytes, piece, &written, nullptr)) return false;
      // A partial write moves on by the bytes actually written, so the next piece starts where the
      // system stopped.
      bytes += written;
      size -= written;
    }
    return true;
  }

  bool SetTimes(const FileTimes& times) override {
    FILETIME creation{}, access{}, write{};
    // A zero time becomes a null pointer, which SetFileTime takes as leaving that time unchanged.
    // Each FILETIME lives in the caller's locals, so the pointer stays valid through the call.
    const auto timeOrNull = [](uint64_t value, FILETIME& storage) -> const FILETIME* {
      if (value == 0) return nullptr;
      storage = win32::ToFileTime(value);
      return &storage;
    };
    return ::SetFileTime(m_file, timeOrNull(times.creation, creation), timeOrNull(times.lastAccess, access),
                         timeOrNull(times.lastWrite, write)) != FALSE;
  }

  // Reports CloseHandle's own result; the handle is marked closed first, so a failed close is
  // never tried again by the destructor.
  bool Close() override {
    const HANDLE file = m_file;
    m_file = INVALID_HANDLE_VALUE;
    return ::CloseHandle(file) != FALSE;
  }

 private:
  HANDLE m_file;
};

class Win32TreeWriter : public TreeWriter {
 public:
  explicit Win32TreeWriter(std::wstring folder) : m_folder(std::move(folder)) {}

  bool CreateDirectoryW(const std::wstring& relative) override {
    // `relative` is appended as it stands, so `m_folder` must end with a separator for the path to
    // land inside the folder.
    return ::CreateDirectoryW((m_folder + relative).c_str(), nullptr) != FALSE;
  }

  // CREATE_ALWAYS replaces an existing file, and share mode 0 keeps other openers out while it is
  // written. The result is null on failure.
  std::unique_ptr<TreeFile> CreateFileW(const std::wstring& relative, uint32_t attributes) override {
    const HANDLE file = ::CreateFileW((m_folder + relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32TreeFile>(file);
  }

  bool DeleteFileW(const std::wstring& relative) override {
    return ::DeleteFileW((m_folder + relative).c_str()) != FALSE;
  }

 private:
  std::wstring m_folder;
};

}  // namespace

// Nothing is opened here; each operation builds its own path from `folder`.
std::unique_ptr<TreeWriter> TreeWriter::Open(const std::wstring& folder) {
  return std::make_unique<Win32TreeWriter>(folder);
}

}  // namespace os
