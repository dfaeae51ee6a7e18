// Which files this system can start as programs: 32-bit Windows GUI images
// (the launcher never starts anything else), read from the file's first page.
#include <vector>

#include "platform/program_image.h"
#include "platform/win32/win32_headers.h"

namespace os {

bool IsRunnableProgramFile(const std::wstring& path, std::wstring* reason) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (reason != nullptr) *reason = error == ERROR_ACCESS_DENIED ? L"not a file, or unreadable" : L"cannot be read";
    ::SetLastError(error);
    return false;
  }
  LARGE_INTEGER size{};
  std::vector<uint8_t> head(kProgramHeadBytes);
  DWORD got = 0;
  const bool read = ::GetFileSizeEx(file, &size) && ::ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr);
  const DWORD error = ::GetLastError();
  ::CloseHandle(file);
  if (!read) {
    if (reason != nullptr) *reason = L"cannot be read";
    ::SetLastError(error);
    return false;
  }
  head.resize(got);
  if (const wchar_t* fault = Pe32GuiImageFault(head, static_cast<uint64_t>(size.QuadPart))) {
    if (reason != nullptr) *reason = fault;
    ::SetLastError(ERROR_BAD_EXE_FORMAT);
    return false;
  }
  return true;
}

}  // namespace os
