// The current user's registry: keys made and found without regard to case,
// values stored as type and raw bytes, and the errors the launcher reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/registry.h"
#include "support/temp_drive_root.h"

namespace {

// The key path is relative to the current user's root and lies three levels below SOFTWARE, so
// creating it must make each missing level.
const std::wstring kClientKey = L"SOFTWARE\\TALV\\ZN\\Client";

// REG_SZ data as the launcher stores it: UTF-16LE characters and the terminator.
std::vector<uint8_t> RegSzData(const std::wstring& text) {
  std::vector<uint8_t> data;
  // Appending L'\0' adds the terminator, and each character is split low byte first. For example,
  // "1.0" becomes the 8 bytes '1',0,'.',0,'0',0,0,0.
  for (const wchar_t c : text + L'\0') {
    data.push_back(static_cast<uint8_t>(c & 0xFF));
    data.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
  }
  return data;
}

class RegistryTest : public DriveRootTest {
 protected:
  // gtest's ASSERT macros only work in functions returning void, so a failed create is recorded
  // with EXPECT and the null handle is still returned.
  static os::RegistryKeyHandle CreateClientKey() {
    os::RegistryKeyHandle key = os::RegCreateCurrentUserKey(kClientKey);
    EXPECT_NE(key, nullptr);
    return key;
  }
};

TEST_F(RegistryTest, MissingKeyDoesNotOpen) {
  // Clearing the error first ensures the check below sees the error set by this open, not one left
  // over from earlier.
  os::SetLastError(0);
  EXPECT_EQ(os::RegOpenCurrentUserKey(kClientKey), nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);

  // Even with a parent present, opening the deeper path reports file-not-found rather than
  // path-not-found.
  ASSERT_NE(os::RegCreateCurrentUserKey(L"SOFTWARE\\TALV"), nullptr);
  EXPECT_EQ(os::RegOpenCurrentUserKey(kClientKey), nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);
}

TEST_F(RegistryTest, CreateMakesEveryLevelAndOpenIgnoresCase) {
  ASSERT_NE(CreateClientKey(), nullptr);
  // The names include the fully lower-cased path and the intermediate levels. This shows that
  // create made every level and that lookup ignores case.
  for (const std::wstring& name : {kClientKey, std::wstring(L"software\\talv\\zn\\CLIENT"),
                                   std::wstring(L"Software"), std::wstring(L"SOFTWARE\\TALV\\ZN")}) {
    EXPECT_NE(os::RegOpenCurrentUserKey(name), nullptr) << std::string(name.begin(), name.end());
  }
}

TEST_F(RegistryTest, CreatingAnExistingKeyKeepsItsValues) {
  ASSERT_TRUE(os::RegSetValueExW(*CreateClientKey(), L"version", os::kRegSz, RegSzData(L"1.0")));
  // Creating the key again under different case must return the existing key with its values, not
  // an empty new one.
  os::RegistryKeyHandle again = os::RegCreateCurrentUserKey(L"Software\\talv\\zn\\client");
  ASSERT_NE(again, nullptr);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // The last argument caps how many bytes the query may return.
  ASSERT_TRUE(os::RegQueryValueExW(*again, L"version", type, data, 256));
  EXPECT_EQ(data, RegSzData(L"1.0"));
}

TEST_F(RegistryTest, ValuesRoundTripThroughANewHandle) {
  struct Case {
    std::wstring name;
    uint32_t type;
    std::vector<uint8_t> data;
  };
  // The empty name is the key's unnamed value. The raw types 3 and 4 sit beside kRegSz, the data
  // includes NUL, CR and LF bytes, and one value has no data at all.
  const std::vector<Case> cases = {
      {L"", os::kRegSz, RegSzData(L"C:\\Zarnoth\\zn.exe")},
      {L"version", os::kRegSz, RegSzData(L"1.0.7 版本")},
      {L"binary", 3, {0x00, 0x0A, 0x0D, 0x20, 0xFF, 0x25}},
      {L"empty", 3, {}},
      {L"name with spaces\nand a line break", 4, {1, 0, 0, 0}},
  };
  {
    // The block closes the writing handle before the reopen, so the values must outlive the handle
    // that stored them.
    os::RegistryKeyHandle key = CreateClientKey();
    for (const Case& c : cases) ASSERT_TRUE(os::RegSetValueExW(*key, c.name, c.type, c.data));
  }
  os::RegistryKeyHandle key = os::RegOpenCurrentUserKey(kClientKey);
  ASSERT_NE(key, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    uint32_t type = 0;
    // The buffer is prefilled, so the query must replace its contents rather than append. The
    // "empty" case then expects {}.
    std::vector<uint8_t> data = {9, 9, 9};
    ASSERT_TRUE(os::RegQueryValueExW(*key, c.name, type, data, 256));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data);
  }
}

TEST_F(RegistryTest, SettingAValueAgainReplacesItWhateverTheCaseOfItsName) {
  os::RegistryKeyHandle key = CreateClientKey();
  ASSERT_TRUE(os::RegSetValueExW(*key, L"Version", os::kRegSz, RegSzData(L"old")));
  ASSERT_TRUE(os::RegSetValueExW(*key, L"VERSION", os::kRegSz, RegSzData(L"new")));
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(os::RegQueryValueExW(*key, L"version", type, data, 256));
  EXPECT_EQ(data, RegSzData(L"new"));
}

TEST_F(RegistryTest, MissingValueFailsWithFileNotFound) {
  os::RegistryKeyHandle key = CreateClientKey();
  uint32_t type = 0;
  std::vector<uint8_t> data;
  EXPECT_FALSE(os::RegQueryValueExW(*key, L"version", type, data, 256));
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);

  ASSERT_TRUE(os::RegSetValueExW(*key, L"other", os::kRegSz, RegSzData(L"x")));
  // Storing "other" gives the key no unnamed value, so asking for the empty name still fails.
  EXPECT_FALSE(os::RegQueryValueExW(*key, L"", type, data, 256));
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);
}

TEST_F(RegistryTest, DataLongerThanTheBufferFailsWithMoreData) {
  os::RegistryKeyHandle key = CreateClientKey();
  const std::vector<uint8_t> stored = RegSzData(L"12345");  // 12 bytes
  ASSERT_TRUE(os::RegSetValueExW(*key, L"version", os::kRegSz, stored));
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // "12345" plus its terminator is 6 characters × 2 = 12 bytes. A cap of 11 fails with more-data,
  // and a cap of 12 succeeds, so the cap counts inclusively.
  EXPECT_FALSE(os::RegQueryValueExW(*key, L"version", type, data, 11));
  EXPECT_EQ(os::GetLastError(), os::kErrorMoreData);
  EXPECT_TRUE(os::RegQueryValueExW(*key, L"version", type, data, 12));
  EXPECT_EQ(data, stored);
}

// Key names are any text without a backslash; none of them may reach
// outside their key or stand for two levels.
TEST_F(RegistryTest, OddKeyNamesStayOneLevel) {
  // A forward slash is not a separator, "." and ".." are not self or parent, and percent signs are
  // not decoded.
  for (const std::wstring& name : {std::wstring(L"a/b"), std::wstring(L".."),
                                   std::wstring(L"."), std::wstring(L"%values"),
                                   std::wstring(L"100%25")}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    os::RegistryKeyHandle key = os::RegCreateCurrentUserKey(L"Odd\\" + name);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(os::RegSetValueExW(*key, L"v", 3, {1}));
  }
  // No key "a" exists, so "a/b" did not split into two levels.
  EXPECT_EQ(os::RegOpenCurrentUserKey(L"Odd\\a"), nullptr);
  // No key "100%" exists, so "100%25" was kept literally rather than percent-decoded.
  EXPECT_EQ(os::RegOpenCurrentUserKey(L"Odd\\100%"), nullptr);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // The parent has no value of its own: ".." did not write into it.
  os::RegistryKeyHandle parent = os::RegOpenCurrentUserKey(L"Odd");
  ASSERT_NE(parent, nullptr);
  EXPECT_FALSE(os::RegQueryValueExW(*parent, L"v", type, data, 256));
  EXPECT_NE(os::RegOpenCurrentUserKey(L"Odd\\a/b"), nullptr);
}

TEST_F(RegistryTest, NonAsciiKeyNamesIgnoreCase) {
  // Case folding must go beyond ASCII, covering accented Latin and Cyrillic letters.
  ASSERT_NE(os::RegCreateCurrentUserKey(L"Software\\Ünïcode Ключ"), nullptr);
  EXPECT_NE(os::RegOpenCurrentUserKey(L"SOFTWARE\\üNÏCODE КЛЮЧ"), nullptr);
}

}  // namespace
