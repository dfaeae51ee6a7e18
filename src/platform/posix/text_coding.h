// UTF-8 <-> wide text for the posix backend's path and name handling.
// Linux file names are bytes; bytes that are not valid UTF-8 become the lone
// surrogates U+DC80..U+DCFF so that every name survives the round trip.
#pragma once
#include <string>

namespace os::posix {

std::wstring WideFromUtf8(const std::string& text);
// Accepts UTF-32 code points and UTF-16 surrogate pairs alike.
std::string Utf8FromWide(const std::wstring& text);

}  // namespace os::posix
