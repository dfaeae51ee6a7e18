// Adapters are the link-layer (AF_PACKET) entries of getifaddrs. Loopback and
// links without a hardware address (tunnels, all-zero addresses) are left
// out, as they are not adapters to GetAdaptersInfo.
#include "platform/network_adapters.h"

#include <cerrno>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "platform/last_error.h"

namespace os {

namespace {

// sizeof(IP_ADAPTER_INFO) for a 32-bit program: the room one record needs.
constexpr uint32_t kAdapterRecordBytes = 648;

bool ReadAdapterAddresses(std::vector<MacAddress>& found) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    sockaddr_ll link;
    std::memcpy(&link, entry->ifa_addr, sizeof link);
    if (link.sll_halen != std::tuple_size_v<MacAddress>) continue;
    MacAddress address;
    std::copy_n(link.sll_addr, address.size(), address.begin());
    if (std::all_of(address.begin(), address.end(), [](uint8_t b) { return b == 0; })) continue;
    found.push_back(address);
  }
  ::freeifaddrs(list);
  return true;
}

}  // namespace

bool GetAdaptersInfo(std::vector<MacAddress>& addresses, uint32_t bufferBytes) {
  addresses.clear();
  std::vector<MacAddress> found;
  if (!ReadAdapterAddresses(found)) {
    SetLastError(errno == ENOMEM ? kErrorNotEnoughMemory : kErrorNotSupported);
    return false;
  }
  if (found.empty()) {
    SetLastError(kErrorNoData);
    return false;
  }
  if (found.size() > bufferBytes / kAdapterRecordBytes) {
    SetLastError(kErrorBufferOverflow);
    return false;
  }
  addresses = std::move(found);
  return true;
}

}  // namespace os
