// printf-style formatting of wide text, the one helper over vswprintf.
// Write %ls for a wide string argument and %hs for a narrow one.
#pragma once
#include <string>

std::wstring FormatWide(const wchar_t* format, ...);
// Like FormatWide, but the result is cut to `capacity` - 1 characters, as
// swprintf into a fixed buffer of `capacity` characters would leave it.
std::wstring FormatWideBounded(size_t capacity, const wchar_t* format, ...);
