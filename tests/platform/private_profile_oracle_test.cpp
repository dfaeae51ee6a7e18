// The private-profile reads and writes recorded on Windows (tests/data, lines
// of kind "read" and "write"), replayed against this backend through Windows
// paths and the os:: API only: the same results, the same values and, after a
// write, the same bytes in the file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/private_profile.h"
#include "support/temp_drive_root.h"
#include "windows_file_helpers.h"

namespace {

const std::wstring kFolder = L"C:\\profiles";
const std::wstring kFile = kFolder + L"\\LaunchData.txt";

struct ProfileRecord {
  std::string name;
  nlohmann::json data;
};

std::vector<ProfileRecord> LoadProfileRecords(const std::string& kind) {
  std::ifstream in(ZN_TEST_DATA_DIR "/windows-profile-and-files.jsonl");
  std::vector<ProfileRecord> records;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    nlohmann::json data = nlohmann::json::parse(line);
    if (data.value("kind", "") == kind) records.push_back({data.value("name", ""), data});
  }
  return records;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::wstring FromUtf8(const std::string& text) {
  return os::MultiByteToWideChar(os::kCodePageUtf8, text);
}

std::string PrintableName(const testing::TestParamInfo<ProfileRecord>& info) {
  return info.param.name;
}

class RecordedProfileTest : public DriveRootTest,
                            public testing::WithParamInterface<ProfileRecord> {
 protected:
  void SetUp() override { ASSERT_TRUE(os::CreateDirectoryW(kFolder)); }

  // An empty recording means that no file existed.
  void PlaceFile(const std::string& hex) {
    if (!hex.empty()) {
      ASSERT_TRUE(windows_files::Write(kFile, FromHex(hex)));
    }
  }
};

class RecordedProfileReadTest : public RecordedProfileTest {};
class RecordedProfileWriteTest : public RecordedProfileTest {};

TEST_P(RecordedProfileReadTest, GivesTheRecordedValue) {
  const nlohmann::json& data = GetParam().data;
  PlaceFile(data.at("file_hex").get<std::string>());

  os::SetLastError(os::kErrorSuccess);
  std::wstring value = L"left over";
  const uint32_t returned = os::GetPrivateProfileStringW(
      FromUtf8(data.at("section")), FromUtf8(data.at("key")), L"", value,
      data.at("size").get<uint32_t>(), kFile);

  EXPECT_EQ(returned, data.at("returned").get<uint32_t>());
  EXPECT_EQ(value, FromUtf8(data.at("value")));
  EXPECT_EQ(os::GetLastError(), data.value("last_error", 0u));
}

// The recording's system wrote new files in code page 1252; a new file is
// written in the ANSI code page of the system under test.
std::string ExpectedBytesAfter(const nlohmann::json& data) {
  const std::string note = data.value("note", "");
  if (note.find("ANSI code page") != std::string::npos) {
    return os::WideCharToMultiByte(os::kCodePageAnsi,
                                   L"[" + FromUtf8(data.at("section")) + L"]\r\n" +
                                       FromUtf8(data.at("key")) + L"=" +
                                       FromUtf8(data.at("value")) + L"\r\n");
  }
  return FromHex(data.at("after_hex").get<std::string>());
}

TEST_P(RecordedProfileWriteTest, LeavesTheRecordedBytes) {
  const nlohmann::json& data = GetParam().data;
  PlaceFile(data.at("before_hex").get<std::string>());

  std::optional<std::wstring> value;
  if (!data.at("value").is_null()) value = FromUtf8(data.at("value"));
  const bool ok = os::WritePrivateProfileStringW(FromUtf8(data.at("section")),
                                                 FromUtf8(data.at("key")), value, kFile);

  EXPECT_EQ(ok, data.at("ok").get<int>() != 0);
  EXPECT_EQ(windows_files::Read(kFile).value_or("<no file>"), ExpectedBytesAfter(data));
}

INSTANTIATE_TEST_SUITE_P(Recorded, RecordedProfileReadTest,
                         testing::ValuesIn(LoadProfileRecords("read")), PrintableName);
INSTANTIATE_TEST_SUITE_P(Recorded, RecordedProfileWriteTest,
                         testing::ValuesIn(LoadProfileRecords("write")), PrintableName);

// Without the data file the cases above would silently not exist.
TEST(RecordedProfileData, IsPresent) {
  EXPECT_FALSE(LoadProfileRecords("read").empty());
  EXPECT_FALSE(LoadProfileRecords("write").empty());
}

}  // namespace
