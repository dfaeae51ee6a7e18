// MultiByteToWideChar / WideCharToMultiByte without the strict flag: invalid
// bytes become U+FFFD, and characters the narrow code page lacks its default
// character.
#include "platform/code_pages.h"

#include "platform/win32/win32_headers.h"

namespace os {

std::wstring MultiByteToWideChar(uint32_t codePage, const std::string& text) {
  if (text.empty()) return {};
  const int length = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string WideCharToMultiByte(uint32_t codePage, const std::wstring& text) {
  if (text.empty()) return {};
  const int length =
      ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
  return narrow;
}

}  // namespace os
