// The posix backend's one text coder: UTF-8 and UTF-16 to and from wide text
// (wchar_t holds a whole code point on Linux).
//
// Names (files, variables, arguments) keep every byte: Linux names are bytes,
// and bytes that are not UTF-8 become the lone surrogates U+DC80..U+DCFF, which
// turn back into the same bytes, so every name survives the round trip.
// Text (the code pages, file contents) follows the Windows conversions:
// invalid input becomes U+FFFD.
#pragma once
#include <cstddef>
#include <string>

namespace os::posix {

// Names: invalid bytes are kept as U+DC80..U+DCFF.
std::wstring WideFromUtf8(const std::string& text);
// Names: accepts UTF-32 code points and UTF-16 surrogate pairs alike, and
// gives back the bytes that WideFromUtf8 kept.
std::string Utf8FromWide(const std::wstring& text);

// Text: every maximal invalid subsequence becomes one U+FFFD.
std::wstring DecodeUtf8(const std::string& bytes);
// Text: a surrogate or a value beyond U+10FFFF becomes U+FFFD.
std::string EncodeUtf8(const std::wstring& text);

// UTF-16 code units [begin, end) to wide text; pairs join, a lone surrogate
// becomes U+FFFD.
std::wstring DecodeUtf16(const std::u16string& units, size_t begin, size_t end);
// UTF-16 bytes in the given byte order; no byte order mark.
std::string EncodeUtf16(const std::wstring& text, bool bigEndian);

}  // namespace os::posix
