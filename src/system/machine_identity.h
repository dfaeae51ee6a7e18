// The machine's network adapter addresses as the game and partner services
// expect them: "00-1A-2B-3C-4D-5E" for the first adapter, and the sorted list
// of "001A2B3C4D5E" forms.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/network_adapters.h"

// Writes the dashed form of the first adapter (an empty text when there is no
// adapter) into `buffer` of `size` bytes, cut to fit.
void GetFirstMacAddress(char* buffer, size_t size);
// Appends the undashed form of every adapter, then sorts the whole list.
void GetMacAddressList(std::vector<std::string>& list);

std::string FormatMacDashed(const os::MacAddress& address);
std::string FormatMacUndashed(const os::MacAddress& address);
// The two forms for a given adapter list (the system's order).
std::string FirstMacAddressOf(const std::vector<os::MacAddress>& adapters);
void AppendMacAddressList(const std::vector<os::MacAddress>& adapters, std::vector<std::string>& list);
