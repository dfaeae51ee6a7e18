/*
 * Checks the MAC address helpers. They are tried first on a given adapter list, where the first
 * address comes out dashed in capital hex and the list is appended undashed and then sorted, and
 * on the empty case. The versions that read the system are then checked against
 * os::GetAdaptersInfo, including that the first address is cut to fit a small buffer.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/network_adapters.h"
#include "system/machine_identity.h"

TEST(MachineIdentity, FormsOfAGivenAdapterList) {
  const std::vector<os::MacAddress> adapters = {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
                                                {0x00, 0x0C, 0x29, 0x00, 0x00, 0x01}};
  EXPECT_EQ(FirstMacAddressOf(adapters), "00-1A-2B-3C-4D-5E");
  std::vector<std::string> list = {"FFFFFFFFFFFF"};  // the list is appended to, then sorted
  AppendMacAddressList(adapters, list);
  // The entry already in the list is kept and sorted together with the two appended ones.
  EXPECT_EQ(list, (std::vector<std::string>{"000C29000001", "001A2B3C4D5E", "FFFFFFFFFFFF"}));
  EXPECT_EQ(FormatMacUndashed({0xab, 0xcd, 0xef, 0x01, 0x23, 0x45}), "ABCDEF012345");
}

TEST(MachineIdentity, NoAdapterGivesAnEmptyTextAndNoEntries) {
  EXPECT_EQ(FirstMacAddressOf({}), "");
  std::vector<std::string> list;
  AppendMacAddressList({}, list);
  EXPECT_TRUE(list.empty());
}

TEST(MachineIdentity, ThisMachinesAddressesMatchTheSystemList) {
  std::vector<os::MacAddress> adapters;
  os::GetAdaptersInfo(adapters, 10368);
  // Starting from other text shows that the call overwrites the buffer even when there is no
  // adapter and the result is empty.
  char first[260] = "garbage";
  GetFirstMacAddress(first, sizeof first);
  EXPECT_EQ(std::string(first), FirstMacAddressOf(adapters));
  if (!adapters.empty()) {
    EXPECT_TRUE(std::regex_match(first, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}")));
  }
  std::vector<std::string> list;
  GetMacAddressList(list);
  // One list entry for each adapter the system reports.
  EXPECT_EQ(list.size(), adapters.size());
  char small[6] = "xxxxx";
  GetFirstMacAddress(small, sizeof small);  // cut to fit, never past the buffer
  EXPECT_LT(std::string(small).size(), sizeof small);
}
