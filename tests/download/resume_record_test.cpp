// The record beside a partial download: read back exactly as written, and
// never taken from a file that is not one whole record.
#include "download/resume_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "download/download_test_environment.h"

namespace {

// Each test works on a record file inside the install folder of the test environment.
class ResumeRecordTest : public DownloadTest {
 protected:
  const std::wstring m_path = InstallPath(L"znArchive.resume");
};

}  // namespace

// The second record has a non-ASCII file name, an escaped address and an empty key, so wide text
// and an empty value must also round-trip unchanged.
TEST_F(ResumeRecordTest, ReadsBackWhatWasWrittenByteForByte) {
  // Validators are sent back verbatim: quotes, a weak prefix, a date's blanks.
  for (const ResumeRecord& written : {
           ResumeRecord{L"zn.zip", L"http://127.0.0.1:80/mini/zn.zip", L"GameVersion=1;Size=9", "W/\"5f-a=b\""},
           ResumeRecord{L"游戏.zip", L"http://h/mini/%E6.zip", L"", "Sun, 13 Dec 2026 01:02:03 GMT"},
       }) {
    ASSERT_TRUE(WriteResumeRecord(m_path, written));
    ResumeRecord read;
    ASSERT_TRUE(ReadResumeRecord(m_path, read));
    EXPECT_EQ(read.file, written.file);
    EXPECT_EQ(read.url, written.url);
    EXPECT_EQ(read.key, written.key);
    EXPECT_EQ(read.validator, written.validator);
    // A completed write leaves no file named like the record with ".temp" appended.
    EXPECT_FALSE(std::filesystem::exists(m_drives.Native(m_path + L".temp")));
  }
}

// Each case overwrites a valid record's bytes and must read as no record. The layout starts with a
// "zn-resume-1" line, has File, Url, Key and Validator lines in that order, and ends with an End
// line. The case "cut inside a line" keeps the two characters after "Validator=".
TEST_F(ResumeRecordTest, AFileThatIsNotOneWholeRecordIsNoRecord) {
  ASSERT_TRUE(WriteResumeRecord(m_path, ResumeRecord{L"zn.zip", L"http://h/zn.zip", L"k", "\"v\""}));
  const std::string whole = ReadFileBytes(m_drives.Native(m_path));
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut before its end line", whole.substr(0, whole.find("End"))},
      {"cut inside a line", whole.substr(0, whole.find("Validator=") + 12)},
      {"empty", ""},
      {"another layout", "zn-resume-2\n" + whole.substr(whole.find('\n') + 1)},
      {"lines out of order", "zn-resume-1\nUrl=u\nFile=f\nKey=k\nValidator=v\nEnd\n"},
      {"more after the end", whole + "File=other.zip\n"},
      {"far too long", whole + std::string(20000, 'x')},
  };
  // The same output record is reused for every case, because each read is expected to fail.
  ResumeRecord read;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(m_drives.Native(m_path), c.bytes);
    EXPECT_FALSE(ReadResumeRecord(m_path, read));
  }
  // A missing file also reads as no record.
  std::filesystem::remove(m_drives.Native(m_path));
  EXPECT_FALSE(ReadResumeRecord(m_path, read));
}

// A carriage return or line feed in any value makes the write fail, and the old record stays
// readable, so an injected "End" can never end a written record early.
TEST_F(ResumeRecordTest, AValueWithALineBreakIsNeverWrittenAndTheOldRecordStays) {
  const ResumeRecord old{L"zn.zip", L"http://h/zn.zip", L"k", "\"v1\""};
  ASSERT_TRUE(WriteResumeRecord(m_path, old));
  EXPECT_FALSE(WriteResumeRecord(m_path, ResumeRecord{L"zn.zip", L"http://h/zn.zip", L"k", "\"v2\"\r\nEnd"}));
  EXPECT_FALSE(WriteResumeRecord(m_path, ResumeRecord{L"zn.zip", L"http://h/\nzn.zip", L"k", "\"v2\""}));
  ResumeRecord read;
  ASSERT_TRUE(ReadResumeRecord(m_path, read));
  EXPECT_EQ(read.validator, old.validator);
  // DeleteResumeRecord removes the record file itself.
  DeleteResumeRecord(m_path);
  EXPECT_FALSE(std::filesystem::exists(m_drives.Native(m_path)));
}
