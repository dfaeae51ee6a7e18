/*
 * Reads the system's adapter list and formats each six-byte address as uppercase hexadecimal,
 * dashed for the first adapter or undashed for a sorted list. A failed read counts as no adapters,
 * giving an empty text or appending nothing.
 */
#include "system/machine_identity.h"

#include <algorithm>
#include <cstdio>

namespace {

// Room for 16 adapter records, as the launcher has always asked for.
constexpr uint32_t kAdapterBufferBytes = 10368;

std::vector<os::MacAddress> ReadAdapters() {
  std::vector<os::MacAddress> adapters;
  if (!os::GetAdaptersInfo(adapters, kAdapterBufferBytes)) adapters.clear();
  return adapters;
}

}  // namespace

std::string FormatMacDashed(const os::MacAddress& a) {
  char text[32];
  // The dashed form is 17 characters plus the terminator, well inside the 32-byte buffer.
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  return text;
}

std::string FormatMacUndashed(const os::MacAddress& a) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  return text;
}

std::string FirstMacAddressOf(const std::vector<os::MacAddress>& adapters) {
  return adapters.empty() ? std::string() : FormatMacDashed(adapters.front());
}

void AppendMacAddressList(const std::vector<os::MacAddress>& adapters, std::vector<std::string>& list) {
  for (const os::MacAddress& address : adapters) list.push_back(FormatMacUndashed(address));
  // Sorts the whole list, so entries the caller added earlier are mixed in with the new ones.
  std::sort(list.begin(), list.end());
}

void GetFirstMacAddress(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  // The copy is cut to fit: with `size` 8 the caller gets "00-1A-2" and the terminator.
  std::snprintf(buffer, size, "%s", FirstMacAddressOf(ReadAdapters()).c_str());
}

void GetMacAddressList(std::vector<std::string>& list) { AppendMacAddressList(ReadAdapters(), list); }
