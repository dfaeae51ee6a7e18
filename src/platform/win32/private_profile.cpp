#include "platform/private_profile.h"

#include <vector>

#include "platform/win32/win32_headers.h"

namespace os {

// The buffer has one extra element for the terminator. The system is told only `size`, and the
// count it returns, without the terminator, becomes the length of `value`.
uint32_t GetPrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& defaultValue, std::wstring& value, uint32_t size,
                                  const std::wstring& file) {
  std::vector<wchar_t> buffer(static_cast<size_t>(size) + 1, L'\0');
  const DWORD copied = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                                  size, file.c_str());
  value.assign(buffer.data(), copied);
  return copied;
}

bool WritePrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                const std::optional<std::wstring>& value, const std::wstring& file) {
  // An empty optional passes null, which deletes the key from the section.
  return ::WritePrivateProfileStringW(section.c_str(), key.c_str(), value ? value->c_str() : nullptr,
                                      file.c_str()) != FALSE;
}

}  // namespace os
