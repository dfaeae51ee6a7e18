// printf-style formatting of wide text, the one helper over vswprintf.
// Write %ls for a wide string argument.
#pragma once
#include <cstdarg>
#include <string>

std::wstring FormatWide(const wchar_t* format, ...);
std::wstring FormatWideV(const wchar_t* format, va_list args);
// Like FormatWide, but the result is cut to `capacity` - 1 characters, as
// swprintf into a fixed buffer of `capacity` characters would leave it.
std::wstring FormatWideBounded(size_t capacity, const wchar_t* format, ...);

// Format texts kept as data (the message table) write %s for a wide string, as
// the Windows wide printf reads it; the portable spelling is %ls. Returns the
// format with every %s (flags and width kept) turned into %ls.
std::wstring PortableWideFormat(const std::wstring& format);
