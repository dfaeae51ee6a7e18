/*
 * Writes wide text as little-endian UTF-16 bytes, low byte first, and turns values above the BMP
 * into surrogate pairs.
 */
#include "common/utf16.h"

namespace {

void AppendUnit(char16_t unit, std::string& bytes) {
  bytes.push_back(static_cast<char>(unit & 0xFF));
  bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

}  // namespace

void AppendUtf16Le(const std::wstring& text, std::string& bytes) {
  bytes.reserve(bytes.size() + text.size() * 2);
  for (wchar_t ch : text) {
    const auto code = static_cast<uint32_t>(ch);
    // Values below 0x10000 go out as one unit unchanged, lone surrogates included.
    if (code < 0x10000) {
      AppendUnit(static_cast<char16_t>(code), bytes);
    } else if (code <= 0x10FFFF) {
      // For example, U+1F600 gives v = 0xF600, which is written as 0xD83D and then 0xDE00.
      const uint32_t v = code - 0x10000;
      AppendUnit(static_cast<char16_t>(0xD800 + (v >> 10)), bytes);
      AppendUnit(static_cast<char16_t>(0xDC00 + (v & 0x3FF)), bytes);
    } else {
      AppendUnit(u'\uFFFD', bytes);
    }
  }
}
