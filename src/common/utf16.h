// UTF-16LE bytes of wide text, for files defined as UTF-16LE on every
// platform (wchar_t is 32 bits on Linux, 16 on Windows).
#pragma once
#include <string>

// Appends the UTF-16LE encoding of `text` to `bytes`. Code points above the
// BMP become surrogate pairs; invalid code points become U+FFFD.
void AppendUtf16Le(const std::wstring& text, std::string& bytes);
