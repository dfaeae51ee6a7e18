// The current user's registry. The registry functions return their error
// instead of setting it; these set it, as the platform layer promises.
#include "platform/registry.h"

#include "platform/win32/win32_headers.h"
#include "platform/win32/win32_values.h"

namespace os {

// Owns an open HKEY; deleting it closes the key with the system's RegCloseKey.
class RegistryKey : public win32::OwnedHandle<HKEY, ::RegCloseKey> {
 public:
  using OwnedHandle::OwnedHandle;
};

void RegCloseKey(RegistryKey* key) { delete key; }

namespace {

// Failure stores the status as the last error and gives a null handle; success clears the last
// error to 0.
RegistryKeyHandle Result(LSTATUS status, HKEY key) {
  if (status != ERROR_SUCCESS) {
    ::SetLastError(static_cast<DWORD>(status));
    return RegistryKeyHandle(nullptr, RegCloseKey);
  }
  ::SetLastError(ERROR_SUCCESS);
  return RegistryKeyHandle(new RegistryKey(key), RegCloseKey);
}

}  // namespace

RegistryKeyHandle RegOpenCurrentUserKey(const std::wstring& subKey) {
  HKEY key = nullptr;
  // Asks for reading and writing, so a key the user may only read fails to open with access denied
  // (5).
  const LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_READ | KEY_WRITE, &key);
  return Result(status, key);
}

RegistryKeyHandle RegCreateCurrentUserKey(const std::wstring& subKey) {
  HKEY key = nullptr;
  const LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
  return Result(status, key);
}

bool RegQueryValueExW(RegistryKey& key, const std::wstring& name, uint32_t& type, std::vector<uint8_t>& data,
                      uint32_t maxBytes) {
  // The buffer starts at maxBytes and is cut to the size the system reports.
  data.assign(maxBytes, 0);
  DWORD valueType = 0;
  DWORD size = maxBytes;
  const LSTATUS status =
      ::RegQueryValueExW(key.handle(), name.c_str(), nullptr, &valueType, maxBytes == 0 ? nullptr : data.data(), &size);
  if (status != ERROR_SUCCESS) {
    // The status becomes the last error: 2 when the value is missing, 234 when its data exceeds
    // maxBytes.
    data.clear();
    return win32::FailWith(static_cast<DWORD>(status));
  }
  type = valueType;
  // For example, a 10-byte value read with maxBytes 256 leaves `data` holding 10 bytes.
  data.resize(size);
  return true;
}

bool RegSetValueExW(RegistryKey& key, const std::wstring& name, uint32_t type, const std::vector<uint8_t>& data) {
  const LSTATUS status = ::RegSetValueExW(key.handle(), name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
  if (status != ERROR_SUCCESS) return win32::FailWith(static_cast<DWORD>(status));
  return true;
}

}  // namespace os
