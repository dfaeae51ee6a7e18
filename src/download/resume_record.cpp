#include "download/resume_record.h"

#include <cstdio>
#include <memory>

#include "platform/code_pages.h"
#include "platform/files.h"

namespace {

// The first line; a record of another layout (or a cut one) is no record.
constexpr char kFirstLine[] = "zn-resume-1";
// A record is a few short lines; anything longer is not ours.
constexpr size_t kMaxRecordBytes = 16 * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string Utf8(const std::wstring& text) { return os::WideCharToMultiByte(os::kCodePageUtf8, text); }
std::wstring FromUtf8(const std::string& text) { return os::MultiByteToWideChar(os::kCodePageUtf8, text); }

std::wstring TemporaryPath(const std::wstring& path) { return path + L".temp"; }

// Splits off the next "\n"-ended line; false when none is left.
bool TakeLine(std::string& text, std::string& line) {
  const size_t end = text.find('\n');
  if (end == std::string::npos) return false;
  line = text.substr(0, end);
  text.erase(0, end + 1);
  return true;
}

// "Name=value" with the expected name; the value is everything after "=".
bool TakeValue(std::string& text, const std::string& name, std::string& value) {
  std::string line;
  if (!TakeLine(text, line) || line.compare(0, name.size() + 1, name + "=") != 0) return false;
  value = line.substr(name.size() + 1);
  return true;
}

// Header values and addresses hold no line breaks; one that did would break
// the record's lines.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

bool ReadResumeRecord(const std::wstring& path, ResumeRecord& record) {
  FileHandle file(os::WFOpen(path, L"rb"));
  if (!file) return false;
  std::string text(kMaxRecordBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  if (text.size() > kMaxRecordBytes) return false;
  std::string first, name, url, key, validator, last;
  if (!TakeLine(text, first) || first != kFirstLine) return false;
  if (!TakeValue(text, "File", name) || !TakeValue(text, "Url", url) || !TakeValue(text, "Key", key) ||
      !TakeValue(text, "Validator", validator)) {
    return false;
  }
  // The closing line shows that the record was written to its end.
  if (!TakeLine(text, last) || last != "End" || !text.empty()) return false;
  record = ResumeRecord{FromUtf8(name), FromUtf8(url), FromUtf8(key), validator};
  return true;
}

bool WriteResumeRecord(const std::wstring& path, const ResumeRecord& record) {
  const std::string name = Utf8(record.file), url = Utf8(record.url), key = Utf8(record.key);
  if (HasLineBreak(name) || HasLineBreak(url) || HasLineBreak(key) || HasLineBreak(record.validator)) return false;
  const std::string text = std::string(kFirstLine) + "\nFile=" + name + "\nUrl=" + url + "\nKey=" + key +
                           "\nValidator=" + record.validator + "\nEnd\n";
  const std::wstring temporary = TemporaryPath(path);
  {
    FileHandle file(os::WFOpen(temporary, L"wb"));
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    if (std::fclose(file.release()) != 0 || !written) {
      os::DeleteFileW(temporary);
      return false;
    }
  }
  if (os::MoveFileExW(temporary, path, os::kMoveFileReplaceExisting)) return true;
  os::DeleteFileW(temporary);
  return false;
}

void DeleteResumeRecord(const std::wstring& path) {
  for (const std::wstring& file : {path, TemporaryPath(path)}) {
    if (os::PathFileExistsW(file)) os::DeleteFileW(file);
  }
}
