#include "download/resume_decision.h"

#include <cctype>

namespace {

// Reads the digits at `at` into `value`; false when there are none or they overflow.
bool ReadNumber(const std::string& text, size_t& at, uint64_t& value) {
  const size_t start = at;
  value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
    const uint64_t digit = static_cast<uint64_t>(text[at] - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
    ++at;
  }
  return at != start;
}

// "bytes FIRST-LAST/TOTAL" with a known total; false for anything else.
bool ParseContentRange(const std::string& text, uint64_t& first, uint64_t& last, uint64_t& total) {
  constexpr char kUnit[] = "bytes ";
  if (text.compare(0, sizeof(kUnit) - 1, kUnit) != 0) return false;
  size_t at = sizeof(kUnit) - 1;
  while (at < text.size() && text[at] == ' ') ++at;
  if (!ReadNumber(text, at, first) || at >= text.size() || text[at++] != '-') return false;
  if (!ReadNumber(text, at, last) || at >= text.size() || text[at++] != '/') return false;
  if (!ReadNumber(text, at, total)) return false;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at == text.size();
}

}  // namespace

ResumePoint PlanResume(bool recordRead, const ResumeRecord& record, const std::wstring& file,
                       const std::wstring& url, const std::wstring& key, int64_t partialSize) {
  if (!recordRead || partialSize <= 0 || record.validator.empty()) return ResumePoint{};
  if (record.file != file || record.url != url || record.key != key) return ResumePoint{};
  return ResumePoint{static_cast<uint64_t>(partialSize), record.validator};
}

RangeAnswer ClassifyRangeAnswer(uint64_t askedOffset, long status, const std::string& contentRange) {
  if (status == 200) return RangeAnswer::Rewrite;
  if (status == 416) return RangeAnswer::Refuse;
  if (status != 206) return RangeAnswer::Other;
  uint64_t first = 0, last = 0, total = 0;
  // Only the rest of the file, from exactly the kept size, continues it: a
  // piece elsewhere or one that stops short would leave a file that is no
  // copy of the server's.
  if (askedOffset == 0 || !ParseContentRange(contentRange, first, last, total)) return RangeAnswer::Refuse;
  if (first != askedOffset || last < first || last + 1 != total) return RangeAnswer::Refuse;
  return RangeAnswer::Append;
}
