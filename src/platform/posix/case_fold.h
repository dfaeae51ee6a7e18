// Case-insensitive comparison of names (profile sections and keys, registry
// keys and values), as Windows compares them: character by character after
// upper-casing, for every script, not only ASCII.
#pragma once
#include <string>

namespace os::posix {

wchar_t FoldCase(wchar_t c);
bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b);

}  // namespace os::posix
