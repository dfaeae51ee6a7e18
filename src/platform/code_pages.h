// Code-page conversions (MultiByteToWideChar / WideCharToMultiByte). On Linux
// the system's ANSI code page is UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace os {

inline constexpr uint32_t kCodePageAnsi = 0;      // CP_ACP
inline constexpr uint32_t kCodePageUtf8 = 65001;  // CP_UTF8

// Invalid input never fails: it becomes U+FFFD (or '?' toward a narrow code page).
std::wstring MultiByteToWideChar(uint32_t codePage, const std::string& text);
std::string WideCharToMultiByte(uint32_t codePage, const std::wstring& text);

}  // namespace os
