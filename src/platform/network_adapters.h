// Network adapters' hardware addresses, in the order GetAdaptersInfo lists
// them (loopback is not an adapter there).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace os {

using MacAddress = std::array<uint8_t, 6>;

// GetAdaptersInfo into a buffer of `bufferBytes` (room for bufferBytes / 648
// records): false with the last error set (232 no adapter, 111 buffer too
// small) and `addresses` left empty when it fails.
bool GetAdaptersInfo(std::vector<MacAddress>& addresses, uint32_t bufferBytes);

}  // namespace os
