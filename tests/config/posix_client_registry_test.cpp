// The client key is written only where a value changes: counted through the
// posix backend's registry write counter, which Windows has no equivalent of
// (so these cases are the posix build's own).
#include <gtest/gtest.h>

#include <vector>

#include "config/client_registry.h"
#include "platform/posix/registry_write_count.h"
#include "platform/registry.h"
#include "support/launcher_test.h"

namespace {

class ClientRegistryTest : public LauncherTest {
 protected:
  std::vector<uint8_t> Value(const std::wstring& name) {
    os::RegistryKeyHandle key = os::RegOpenCurrentUserKey(L"SOFTWARE\\TALV\\ZN\\Client");
    std::vector<uint8_t> data;
    uint32_t type = 0;
    if (!key || !os::RegQueryValueExW(*key, name, type, data, 4096)) return {};
    EXPECT_EQ(type, os::kRegSz);
    return data;
  }
};

std::vector<uint8_t> RegSz(const std::u16string& text) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

}  // namespace

TEST_F(ClientRegistryTest, WritesBothValuesOnceAndOnlyChangesWhatDiffers) {
  EXPECT_FALSE(WriteClientKey(L"C:\\vexazarnoth\\zn.exe", L"1.0.7"));  // no key yet
  EnsureClientKey();
  const uint64_t before = os::posix::RegistryWriteCount();
  EXPECT_TRUE(WriteClientKey(L"C:\\vexazarnoth\\zn.exe", L"1.0.7"));
  EXPECT_EQ(os::posix::RegistryWriteCount() - before, 2u);
  EXPECT_EQ(Value(L""), RegSz(u"C:\\vexazarnoth\\zn.exe"));
  EXPECT_EQ(Value(L"version"), RegSz(u"1.0.7"));

  EXPECT_TRUE(WriteClientKey(L"C:\\vexazarnoth\\zn.exe", L"1.0.7"));
  EXPECT_EQ(os::posix::RegistryWriteCount() - before, 2u);  // unchanged: nothing written

  EXPECT_TRUE(WriteClientKey(L"C:\\vexazarnoth\\zn.exe", L"1.0.8"));
  EXPECT_EQ(os::posix::RegistryWriteCount() - before, 3u);
  EXPECT_EQ(Value(L"version"), RegSz(u"1.0.8"));
}

TEST_F(ClientRegistryTest, ValueTooLongToQueryIsRewritten) {
  EnsureClientKey();
  const std::wstring longPath = L"C:\\" + std::wstring(200, L'd') + L"\\zn.exe";  // > 256 bytes
  EXPECT_TRUE(WriteClientKey(longPath, L"1"));
  const uint64_t before = os::posix::RegistryWriteCount();
  EXPECT_TRUE(WriteClientKey(longPath, L"1"));
  EXPECT_EQ(os::posix::RegistryWriteCount() - before, 1u);  // the long one cannot be compared
}
