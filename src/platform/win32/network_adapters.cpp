/*
 * Collects the hardware address of each adapter that GetAdaptersInfo reports, reading them from a
 * buffer of the size the caller names.
 */
#include "platform/network_adapters.h"

#include <algorithm>

#include "platform/win32/win32_headers.h"
#include <iphlpapi.h>

namespace os {

bool GetAdaptersInfo(std::vector<MacAddress>& addresses, uint32_t bufferBytes) {
  addresses.clear();
  // Records hold pointers, so the buffer is aligned for them.
  std::vector<IP_ADAPTER_INFO> records(bufferBytes / sizeof(IP_ADAPTER_INFO) + 1);
  ULONG size = bufferBytes;
  // With 0 bytes no buffer is passed, so the call fails. The extra record makes the buffer's byte
  // size at least bufferBytes.
  const DWORD result = ::GetAdaptersInfo(bufferBytes == 0 ? nullptr : records.data(), &size);
  if (result != ERROR_SUCCESS) {
    ::SetLastError(result);
    return false;
  }
  for (const IP_ADAPTER_INFO* adapter = records.data(); adapter != nullptr; adapter = adapter->Next) {
    MacAddress address{};
    std::copy_n(adapter->Address, std::min<size_t>(adapter->AddressLength, address.size()), address.begin());
    addresses.push_back(address);
  }
  return true;
}

}  // namespace os
