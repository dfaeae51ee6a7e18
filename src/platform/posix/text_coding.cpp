/*
 * Converts between UTF-8 or UTF-16 and wide text holding one code point per wchar_t. Decode and
 * Encode do the UTF-8 work in one of two modes: Replace turns bad input into U+FFFD, while
 * KeepBytes turns each byte that starts no valid sequence into U+DC80..U+DCFF, and Encode turns
 * those back into the same bytes. The public functions only choose a mode; the UTF-16 pair joins
 * surrogate pairs itself and replaces lone ones.
 */
#include "platform/posix/text_coding.h"

#include <cstdint>
#include <type_traits>

namespace os::posix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscapeBase = 0xDC00;  // a kept byte b becomes U+DC00 + b (b >= 0x80)

// What becomes of input that is not valid.
enum class Invalid {
  Replace,    // U+FFFD, as the Windows conversions give
  KeepBytes,  // each byte as U+DC80..U+DCFF, and back
};

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Goes through the unsigned type so that a negative wchar_t is not sign-extended.
char32_t CodePoint(wchar_t unit) {
  return static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(unit));
}

// The range the second byte of a sequence must fall in: narrower than
// 80..BF for some leads, which rules out overlong forms, surrogates and
// values above U+10FFFF before the rest of the sequence is looked at.
struct SecondByteRange {
  uint8_t low;
  uint8_t high;
};

// E0 needs A0..BF to bar overlong forms, ED needs 80..9F to bar surrogates, F0 needs 90..BF to
// stay at or above U+10000, and F4 needs 80..8F to stay at or below U+10FFFF.
SecondByteRange SecondByteRangeFor(uint8_t lead) {
  switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

// A lead in C2..F4 gives the length and its payload bits, and each later byte adds six bits: E2 82
// AC gives 2, then 0x82, then 0x20AC.
std::wstring Decode(const std::string& text, Invalid invalid) {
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
    // C0, C1, F5..FF and stray continuation bytes leave length at 0, so they are invalid on their
    // own.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    }
    const SecondByteRange second = SecondByteRangeFor(lead);
    size_t used = 1;
    // used ends as the number of bytes that fitted, lead included, which is where a failed
    // sequence stops.
    bool complete = length != 0;
    for (; complete && used < length; ++used) {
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
    if (complete) {
      out += static_cast<wchar_t>(c);
      i += used;
    } else if (invalid == Invalid::KeepBytes) {
      // Only the lead is kept here; the bytes after it are looked at again.
      out += static_cast<wchar_t>(kEscapeBase + lead);
      // E2 82 41 thus gives U+DCE2, then U+DC82 because 82 is no lead, then A.
      ++i;
    } else {
      // One replacement for the whole maximal invalid subsequence, the usual
      // practice that keeps the count of replacements predictable.
      out += static_cast<wchar_t>(kReplacement);
      // E2 82 41 stops at 41 with used = 2, so one U+FFFD stands for E2 82 and A follows.
      i += used;
    }
  }
  return out;
}

// Callers pass at most U+10FFFF. For example, 0x20AC becomes E2, 0x80 | 0x02 and 0x80 | 0x2C,
// which is E2 82 AC.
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

std::string Encode(const std::wstring& text, Invalid invalid) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = CodePoint(text[i]);
    if (invalid == Invalid::KeepBytes) {
      if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(CodePoint(text[i + 1]))) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(0x10000 + ((c - 0xD800) << 10) + (CodePoint(text[i + 1]) - 0xDC00), out);
        ++i;
        continue;
      }
      if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
        out += static_cast<char>(c - kEscapeBase);  // a byte Decode kept
        continue;
      }
    }
    if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
    AppendUtf8(c, out);
  }
  return out;
}

void AppendUtf16Unit(char16_t unit, bool bigEndian, std::string& bytes) {
  const auto low = static_cast<char>(unit & 0xFF);
  const auto high = static_cast<char>(unit >> 8);
  bytes += bigEndian ? high : low;
  bytes += bigEndian ? low : high;
}

}  // namespace

std::wstring WideFromUtf8(const std::string& text) { return Decode(text, Invalid::KeepBytes); }

std::string Utf8FromWide(const std::wstring& text) { return Encode(text, Invalid::KeepBytes); }

std::wstring DecodeUtf8(const std::string& bytes) { return Decode(bytes, Invalid::Replace); }

std::string EncodeUtf8(const std::wstring& text) { return Encode(text, Invalid::Replace); }

// Expects begin <= end <= units.size(). A pair joins only when both halves lie before end, so a
// high surrogate at end - 1 becomes U+FFFD.
std::wstring DecodeUtf16(const std::u16string& units, size_t begin, size_t end) {
  std::wstring text;
  text.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    const char32_t unit = units[i];
    if (IsHighSurrogate(unit) && i + 1 < end && IsLowSurrogate(units[i + 1])) {
      text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      text += static_cast<wchar_t>(IsSurrogate(unit) ? kReplacement : unit);
    }
  }
  return text;
}

// U+1F600 less 0x10000 is 0xF600, giving the units D83D and DE00, written as 3D D8 00 DE when
// little-endian.
std::string EncodeUtf16(const std::wstring& text, bool bigEndian) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const wchar_t unit : text) {
    char32_t c = CodePoint(unit);
    if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
    if (c >= 0x10000) {
      c -= 0x10000;
      AppendUtf16Unit(static_cast<char16_t>(0xD800 + (c >> 10)), bigEndian, bytes);
      AppendUtf16Unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)), bigEndian, bytes);
    } else {
      AppendUtf16Unit(static_cast<char16_t>(c), bigEndian, bytes);
    }
  }
  return bytes;
}

}  // namespace os::posix
