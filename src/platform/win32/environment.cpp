#include "platform/environment.h"

#include "platform/win32/win32_headers.h"
#include "platform/win32/win32_values.h"

namespace os {

std::optional<std::wstring> GetEnvironmentVariableW(const std::wstring& name) {
  ::SetLastError(ERROR_SUCCESS);
  std::wstring value = win32::GrowingText([&](wchar_t* buffer, DWORD size) {
    return ::GetEnvironmentVariableW(name.c_str(), buffer, size);
  });
  // An empty value and a missing variable both give length 0.
  if (value.empty() && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return value;
}

}  // namespace os
