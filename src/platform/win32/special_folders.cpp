/*
 * Thin wrappers over Windows calls that give the launcher's paths: a special folder, the program
 * file, the current directory and the command line. The two names of unknown length go through
 * win32::GrowingText, which calls again with a larger buffer until the name fits.
 */
#include "platform/special_folders.h"

#include "platform/win32/win32_headers.h"
#include "platform/win32/win32_values.h"
#include <shlobj.h>

namespace os {

std::wstring SHGetFolderPathW(SpecialFolder folder) {
  // CommonAppData is the only folder chosen by name, and every other value gives the desktop;
  // CSIDL_FLAG_CREATE makes the folder when it is missing.
  const int id = folder == SpecialFolder::CommonAppData ? CSIDL_COMMON_APPDATA : CSIDL_DESKTOPDIRECTORY;
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, id | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

std::wstring GetModuleFileNameW() {
  // GetModuleFileNameW returns the whole buffer's size when the name was cut.
  return win32::GrowingText([](wchar_t* buffer, DWORD size) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, size);
    // Handing back `size` makes GrowingText treat the buffer as full and call again one longer: a
    // name cut at 260 characters leads to a call with 261.
    return length == size ? size : length;
  });
}

std::wstring GetCurrentDirectoryW() {
  return win32::GrowingText([](wchar_t* buffer, DWORD size) { return ::GetCurrentDirectoryW(size, buffer); });
}

bool SetCurrentDirectoryW(const std::wstring& path) { return ::SetCurrentDirectoryW(path.c_str()) != FALSE; }

std::wstring GetCommandLineW() { return ::GetCommandLineW(); }

}  // namespace os
