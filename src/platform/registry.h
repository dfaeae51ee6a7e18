// The registry under HKEY_CURRENT_USER: keys and REG_SZ values. The posix
// backend keeps it in files under the user's folder on drive C:.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace os {

class RegistryKey;
// RegCloseKey on destruction.
void RegCloseKey(RegistryKey* key);
using RegistryKeyHandle = std::unique_ptr<RegistryKey, void (*)(RegistryKey*)>;

inline constexpr uint32_t kRegSz = 1;  // REG_SZ

// RegOpenKeyExW(HKEY_CURRENT_USER, subKey): null handle and last error 2 when missing.
RegistryKeyHandle RegOpenCurrentUserKey(const std::wstring& subKey);
// RegCreateKeyExW(HKEY_CURRENT_USER, subKey, KEY_ALL_ACCESS): creates missing levels.
RegistryKeyHandle RegCreateCurrentUserKey(const std::wstring& subKey);

// RegQueryValueExW: the value's type and raw data (an empty name is the
// default value). Fails with 2 when missing and with 234 (ERROR_MORE_DATA)
// when the data is longer than `maxBytes`.
bool RegQueryValueExW(RegistryKey& key, const std::wstring& name, uint32_t& type,
                      std::vector<uint8_t>& data, uint32_t maxBytes);
// RegSetValueExW with raw data.
bool RegSetValueExW(RegistryKey& key, const std::wstring& name, uint32_t type,
                    const std::vector<uint8_t>& data);

}  // namespace os
