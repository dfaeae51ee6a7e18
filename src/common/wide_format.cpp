/*
 * Formats wide text printf-style into a std::wstring. FormatWide and FormatWideBounded gather
 * their arguments and pass them to FormatWideV, which retries vswprintf with a growing buffer
 * until the text fits. PortableWideFormat rewrites format texts kept as data, so that their %s
 * conversions are spelled %ls.
 */
#include "common/wide_format.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

std::wstring FormatWideV(const wchar_t* format, va_list args) {
  // vswprintf reports only failure when the buffer is short, so grow and retry.
  std::vector<wchar_t> buffer(256);
  for (;;) {
    va_list copy;
    // Each vswprintf call consumes a va_list, so every attempt works on a fresh copy and args
    // stays usable for the next one.
    va_copy(copy, args);
    const int written = std::vswprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (written >= 0 && static_cast<size_t>(written) < buffer.size()) {
      return std::wstring(buffer.data(), static_cast<size_t>(written));
    }
    // The buffer grows 256, 1024, 4096 and so on up to 16777216 characters; a format that still
    // fails at that size gives an empty string.
    if (buffer.size() >= (size_t{1} << 24)) return std::wstring();  // malformed format
    buffer.resize(buffer.size() * 4);
  }
}

std::wstring FormatWide(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatWideV(format, args);
  va_end(args);
  return text;
}

std::wstring FormatWideBounded(size_t capacity, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatWideV(format, args);
  va_end(args);
  // A capacity of 0 leaves no room even for the terminator, so the result is empty; with a
  // capacity of 5, abcdefg becomes abcd.
  if (capacity == 0) return std::wstring();
  if (text.size() > capacity - 1) text.resize(capacity - 1);
  return text;
}

std::wstring PortableWideFormat(const std::wstring& format) {
  std::wstring result;
  result.reserve(format.size() + 8);
  for (size_t i = 0; i < format.size(); ++i) {
    result.push_back(format[i]);
    if (format[i] != L'%') continue;
    // The %% pair is copied whole, so its second percent sign is not read as the start of a new
    // conversion.
    if (i + 1 < format.size() && format[i + 1] == L'%') {  // a literal percent sign
      result.push_back(format[++i]);
      continue;
    }
    // Copy flags, width and precision, then look at the conversion letter.
    size_t j = i + 1;
    while (j < format.size() && std::wcschr(L"-+ #0123456789.*", format[j]) != nullptr) ++j;
    result.append(format, i + 1, j - i - 1);
    // For example, %-10s becomes %-10ls, while %ls and %d stay as they are because the letter
    // after the flags is not s.
    if (j < format.size() && format[j] == L's') result.push_back(L'l');
    i = j - 1;
  }
  return result;
}
