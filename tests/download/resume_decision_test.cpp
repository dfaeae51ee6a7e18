// Where a resumable download starts and what the server's answer to a
// ranged request does to the kept bytes.
#include "download/resume_decision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// PlanResume continues only when a record was read, its file, address and key all equal the
// current ones, it holds a validator and the partial file has at least one byte; a partial size of
// -1 stands for no partial file. For example, a 5000-byte file with a matching record starts at
// offset 5000. The file name is compared with its letter case, so "ZN.ZIP" does not match
// "zn.zip".
TEST(ResumeDecisionTest, OnlyAPartialFileTheRecordDescribesExactlyIsContinued) {
  const ResumeRecord record{L"zn.zip", L"http://h/mini/zn.zip", L"GameVersion=2", "\"etag-1\""};
  const struct {
    const char* name;
    bool recordRead;
    ResumeRecord record;
    int64_t partialSize;
    uint64_t offset;
  } cases[] = {
      {"the described file", true, record, 5000, 5000},
      {"no record", false, record, 5000, 0},
      {"no partial file", true, record, -1, 0},
      {"an empty partial file", true, record, 0, 0},
      {"no validator", true, {record.file, record.url, record.key, ""}, 5000, 0},
      {"another file", true, {L"other.zip", record.url, record.key, record.validator}, 5000, 0},
      {"the file's name in other letter case", true, {L"ZN.ZIP", record.url, record.key, record.validator}, 5000, 0},
      {"another address", true, {record.file, L"http://h/mini/zn.doc", record.key, record.validator}, 5000, 0},
      {"another key", true, {record.file, record.url, L"GameVersion=3", record.validator}, 5000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ResumePoint point = PlanResume(c.recordRead, c.record, L"zn.zip", L"http://h/mini/zn.zip",
                                         L"GameVersion=2", c.partialSize);
    // Every refused case starts at zero rather than at some part of the kept size.
    EXPECT_EQ(point.offset, c.offset);
    // The record's validator comes back only together with a nonzero offset; a start from zero
    // carries an empty one.
    EXPECT_EQ(point.validator, c.offset != 0 ? record.validator : "");
  }
}

// Append needs status 206 and a Content-Range that starts exactly at the asked offset and ends at
// the last byte of a known total. For example, asked 1000 with "bytes 1000-4999/5000" is accepted
// because 4999 equals 5000 minus 1. A 200 means Rewrite whatever was asked. A 206 to an unasked
// range or any 416 means Refuse, and other statuses mean Other.
TEST(ResumeDecisionTest, OnlyTheRestOfTheSameFileFromTheKeptSizeIsAppended) {
  const struct {
    const char* name;
    uint64_t asked;
    long status;
    const char* contentRange;
    RangeAnswer answer;
  } cases[] = {
      {"the rest", 1000, 206, "bytes 1000-4999/5000", RangeAnswer::Append},
      {"the last byte", 4999, 206, "bytes 4999-4999/5000", RangeAnswer::Append},
      {"blanks after the unit", 1000, 206, "bytes  1000-4999/5000", RangeAnswer::Append},
      {"the whole file instead", 1000, 200, "", RangeAnswer::Rewrite},
      {"no range was asked", 0, 200, "", RangeAnswer::Rewrite},
      {"a part from elsewhere", 1000, 206, "bytes 999-4999/5000", RangeAnswer::Refuse},
      {"a part from later on", 1000, 206, "bytes 1001-4999/5000", RangeAnswer::Refuse},
      {"a part that stops short", 1000, 206, "bytes 1000-3999/5000", RangeAnswer::Refuse},
      {"a part beyond the end", 1000, 206, "bytes 1000-5999/5000", RangeAnswer::Refuse},
      {"an unknown total", 1000, 206, "bytes 1000-4999/*", RangeAnswer::Refuse},
      {"no Content-Range", 1000, 206, "", RangeAnswer::Refuse},
      {"another unit", 1000, 206, "items 1000-4999/5000", RangeAnswer::Refuse},
      {"garbage after the total", 1000, 206, "bytes 1000-4999/5000x", RangeAnswer::Refuse},
      {"an overflowing number", 1000, 206, "bytes 99999999999999999999-4999/5000", RangeAnswer::Refuse},
      {"a part nobody asked for", 0, 206, "bytes 0-4999/5000", RangeAnswer::Refuse},
      {"the range is not satisfiable", 5000, 416, "bytes */5000", RangeAnswer::Refuse},
      {"an error", 1000, 404, "", RangeAnswer::Other},
      {"a redirect", 1000, 302, "", RangeAnswer::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The parser allows extra blanks after the unit but refuses trailing characters and numbers
    // too large to hold.
    EXPECT_EQ(ClassifyRangeAnswer(c.asked, c.status, c.contentRange), c.answer);
  }
}
