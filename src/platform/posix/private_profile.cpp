// GetPrivateProfileStringW / WritePrivateProfileStringW on posix: the file is
// read whole under a shared lock, and a write is one locked read-modify-write
// of the whole file (see locked_file.h), so concurrent processes never lose
// each other's keys.
#include "platform/private_profile.h"

#include "platform/posix/native_paths.h"
#include "platform/posix/locked_file.h"
#include "platform/posix/profile_document.h"

namespace os {

namespace {

// One pair of matching quotes around a value is taken off when read.
std::wstring WithoutQuotes(const std::wstring& value) {
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The default is given back without its trailing spaces.
std::wstring CleanDefault(const std::wstring& defaultValue) {
  std::wstring text = defaultValue.substr(0, defaultValue.find(L'\0'));
  const size_t last = text.find_last_not_of(L' ');
  text.erase(last == std::wstring::npos ? 0 : last + 1);
  return text;
}

}  // namespace

uint32_t GetPrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& defaultValue, std::wstring& value,
                                  uint32_t size, const std::wstring& file) {
  std::optional<std::wstring> found;
  std::string bytes;
  // A file that cannot be read reads like one without the key (the last error
  // says why).
  if (posix::ReadLockedFile(posix::ToNativePath(file), bytes)) {
    found = posix::ProfileDocument::Parse(bytes).Find(section, key);
  }
  std::wstring text = found ? WithoutQuotes(*found) : CleanDefault(defaultValue);
  // The buffer holds size - 1 characters and the terminator.
  const size_t capacity = size == 0 ? 0 : size - 1;
  if (text.size() > capacity) text.resize(capacity);
  value = std::move(text);
  return static_cast<uint32_t>(value.size());
}

bool WritePrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                const std::optional<std::wstring>& value,
                                const std::wstring& file) {
  return posix::EditLockedFile(
      posix::ToNativePath(file),
      [&](const std::optional<std::string>& current) -> std::optional<std::string> {
        posix::ProfileDocument document = posix::ProfileDocument::Parse(current.value_or(""));
        if (!document.Set(section, key, value)) return std::nullopt;
        return document.Serialize();
      });
}

}  // namespace os
