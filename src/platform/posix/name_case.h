// Windows compares file names without regard to letter case (by upper-casing
// each character). These helpers do the same for the posix backend.
#pragma once
#include <string>

namespace os::posix {

// The name with every character upper-cased (Unicode simple case mapping).
std::wstring UpperCaseName(const std::wstring& name);

// True when two UTF-8 names are equal without regard to letter case.
bool NamesEqualIgnoringCase(const std::string& a, const std::string& b);

}  // namespace os::posix
