// The two choices of a download that may continue a partial file: where the
// request starts (from the kept bytes, or from zero), and what the server's
// answer to a ranged request means for the kept bytes. Both read only what
// they are given, so they are checked without a network.
#pragma once
#include <cstdint>
#include <string>

#include "download/resume_record.h"

// Where a request starts. Offset 0: from the beginning, without a range.
struct ResumePoint {
  uint64_t offset = 0;
  std::string validator;  // sent in If-Range when offset is not 0
};

// Continues only a partial file the record describes exactly: the same file
// name, the same address, the same key, a validator to guard the range, and
// at least one kept byte. `partialSize` is -1 when there is no partial file.
ResumePoint PlanResume(bool recordRead, const ResumeRecord& record, const std::wstring& file,
                       const std::wstring& url, const std::wstring& key, int64_t partialSize);

enum class RangeAnswer {
  Append,   // 206 from the asked offset to the end: the body follows the kept bytes
  Rewrite,  // 200: the whole file (the server has no ranges, or its file changed)
  Refuse,   // 416, or a 206 of another part: the kept bytes go, ask again from zero
  Other,    // any other status: no answer to the range (an error or a redirect)
};

// `contentRange` is the answer's Content-Range value ("bytes 100-999/1000"),
// empty when it has none.
RangeAnswer ClassifyRangeAnswer(uint64_t askedOffset, long status, const std::string& contentRange);
