// Code-page conversions of the posix backend. The system's ANSI code page is
// UTF-8 here, so CP_ACP and CP_UTF8 are the same conversion. No other code page
// is installed: a conversion from or to one fails with ERROR_INVALID_PARAMETER
// and gives empty text, as Windows does for a code page it does not have.
#include "platform/code_pages.h"

#include <type_traits>

#include "platform/last_error.h"

namespace os {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsUtf8CodePage(uint32_t codePage) {
  return codePage == kCodePageAnsi || codePage == kCodePageUtf8;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The range the second byte of a sequence must fall in: narrower than
// 80..BF for some leads, which rules out overlong forms, surrogates and
// values above U+10FFFF before the rest of the sequence is looked at.
struct SecondByteRange {
  uint8_t low;
  uint8_t high;
};

SecondByteRange SecondByteRangeFor(uint8_t lead) {
  switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

// Decodes UTF-8; every maximal invalid subsequence becomes one U+FFFD, the
// usual practice that keeps the count of replacements predictable.
std::wstring DecodeUtf8(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    size_t length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    } else {
      out += static_cast<wchar_t>(kReplacement);
      ++i;
      continue;
    }
    const SecondByteRange second = SecondByteRangeFor(lead);
    size_t used = 1;
    bool complete = true;
    for (; used < length; ++used) {
      if (i + used >= text.size()) {
        complete = false;
        break;
      }
      const auto byte = static_cast<uint8_t>(text[i + used]);
      const bool fits = used == 1 ? (byte >= second.low && byte <= second.high)
                                  : IsContinuation(byte);
      if (!fits) {
        complete = false;
        break;
      }
      c = (c << 6) | (byte & 0x3F);
    }
    out += static_cast<wchar_t>(complete ? c : kReplacement);
    i += used;
  }
  return out;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// wchar_t holds a whole code point on Linux; a surrogate or a value beyond
// U+10FFFF cannot be a character and is written as U+FFFD.
std::string EncodeUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (const wchar_t unit : text) {
    auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(unit));
    if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
    AppendUtf8(c, out);
  }
  return out;
}

}  // namespace

std::wstring MultiByteToWideChar(uint32_t codePage, const std::string& text) {
  if (!IsUtf8CodePage(codePage)) {
    SetLastError(kErrorInvalidParameter);
    return {};
  }
  return DecodeUtf8(text);
}

std::string WideCharToMultiByte(uint32_t codePage, const std::wstring& text) {
  if (!IsUtf8CodePage(codePage)) {
    SetLastError(kErrorInvalidParameter);
    return {};
  }
  return EncodeUtf8(text);
}

}  // namespace os
