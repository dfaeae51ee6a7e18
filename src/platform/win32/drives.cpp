/*
 * Win32 drive queries: the list of drive roots, a root's drive type, and the free and total bytes
 * of the volume holding a path.
 */
#include "platform/drives.h"

#include "platform/win32/win32_headers.h"

namespace os {

std::vector<std::wstring> GetLogicalDriveStringsW() {
  // Room for 26 roots of four characters ("C:\" and its terminator), plus the empty string that
  // ends the list.
  std::wstring buffer(4 * 26 + 1, L'\0');
  const DWORD length = ::GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
  std::vector<std::wstring> roots;
  // A length above the buffer size is the size the system would need, so no roots are returned.
  if (length == 0 || length > buffer.size()) return roots;
  for (const wchar_t* root = buffer.c_str(); *root != L'\0'; root += wcslen(root) + 1) roots.emplace_back(root);
  return roots;
}

uint32_t GetDriveTypeW(const std::wstring& root) { return ::GetDriveTypeW(root.c_str()); }

bool GetDiskFreeSpaceExW(const std::wstring& path, uint64_t& freeBytesForCaller, uint64_t& totalBytes) {
  ULARGE_INTEGER available{}, total{};
  if (!::GetDiskFreeSpaceExW(path.c_str(), &available, &total, nullptr)) return false;
  freeBytesForCaller = available.QuadPart;
  totalBytes = total.QuadPart;
  return true;
}

}  // namespace os
