// Private-profile (INI) files, read and written with the Windows semantics of
// GetPrivateProfileStringW / WritePrivateProfileStringW: section and key names
// match without regard to case, values are trimmed and lose one pair of
// surrounding quotes, a value is cut to size - 1 characters, ANSI and
// UTF-16LE-with-BOM files are read, a write keeps the rest of the file (and its
// encoding) and rewrites it with CR LF line ends.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace os {

// GetPrivateProfileStringW(section, key, defaultValue, buffer, size, file):
// `value` receives the text; the result is the number of characters copied.
uint32_t GetPrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& defaultValue, std::wstring& value,
                                  uint32_t size, const std::wstring& file);

// WritePrivateProfileStringW(section, key, value, file); a missing value
// (std::nullopt) deletes the key.
bool WritePrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                const std::optional<std::wstring>& value,
                                const std::wstring& file);

}  // namespace os
