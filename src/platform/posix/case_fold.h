// Windows compares names (files, profile sections and keys, registry keys
// and values) without regard to letter case, by upper-casing each character
// for every script, not only ASCII. The posix backend does the same.
#pragma once
#include <string>

namespace os::posix {

wchar_t FoldCase(wchar_t c);
bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b);
// The name with every character upper-cased.
std::wstring UpperCaseName(const std::wstring& name);
// True when two UTF-8 names are equal without regard to letter case.
bool NamesEqualIgnoringCase(const std::string& a, const std::string& b);

}  // namespace os::posix
