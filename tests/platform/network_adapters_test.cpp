// Conformance cases for the adapter list, in terms of the os:: API only. The
// machine decides whether there are adapters; both outcomes are checked.
#include "platform/network_adapters.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/last_error.h"

namespace {

constexpr uint32_t kRecordBytes = 648;
constexpr uint32_t kRoomyBuffer = kRecordBytes * 256;

const os::MacAddress kLeftover = {1, 2, 3, 4, 5, 6};

TEST(NetworkAdapters, ListedAddressesAreRealHardwareAddresses) {
  std::vector<os::MacAddress> addresses;
  if (!os::GetAdaptersInfo(addresses, kRoomyBuffer)) {
    EXPECT_EQ(os::GetLastError(), os::kErrorNoData);
    EXPECT_TRUE(addresses.empty());
    GTEST_SKIP() << "this machine has no network adapter";
  }
  ASSERT_FALSE(addresses.empty());
  for (const auto& address : addresses) {
    EXPECT_TRUE(std::any_of(address.begin(), address.end(), [](uint8_t b) { return b != 0; }))
        << "loopback or an address-less link was listed";
  }
  std::vector<os::MacAddress> again;
  ASSERT_TRUE(os::GetAdaptersInfo(again, kRoomyBuffer));
  EXPECT_EQ(again, addresses) << "the order is the system's and stays put";
}

TEST(NetworkAdapters, BufferMustHoldEveryRecord) {
  std::vector<os::MacAddress> all;
  if (!os::GetAdaptersInfo(all, kRoomyBuffer)) GTEST_SKIP() << "no network adapter";
  // Every adapter takes a record; the system may want more room behind them
  // (Windows chains an adapter's further addresses there), so the exact fit
  // is the smallest size that works, and it holds every record.
  const auto records = static_cast<uint32_t>(all.size()) * kRecordBytes;
  uint32_t exactFit = records;
  std::vector<os::MacAddress> fitted{kLeftover};
  while (!os::GetAdaptersInfo(fitted, exactFit) && exactFit < records + 4096) ++exactFit;
  EXPECT_TRUE(os::GetAdaptersInfo(fitted, exactFit));
  EXPECT_EQ(fitted, all);

  for (const uint32_t tooSmall : {exactFit - 1, 0u}) {
    std::vector<os::MacAddress> addresses{kLeftover};
    os::SetLastError(0);
    EXPECT_FALSE(os::GetAdaptersInfo(addresses, tooSmall)) << tooSmall;
    EXPECT_EQ(os::GetLastError(), os::kErrorBufferOverflow) << tooSmall;
    EXPECT_TRUE(addresses.empty()) << tooSmall;
  }
}

TEST(NetworkAdapters, NoAdapterIsReportedBeforeBufferSize) {
  std::vector<os::MacAddress> all;
  if (os::GetAdaptersInfo(all, kRoomyBuffer)) GTEST_SKIP() << "this machine has adapters";
  std::vector<os::MacAddress> addresses{kLeftover};
  EXPECT_FALSE(os::GetAdaptersInfo(addresses, 0));
  EXPECT_EQ(os::GetLastError(), os::kErrorNoData);
  EXPECT_TRUE(addresses.empty());
}

}  // namespace
