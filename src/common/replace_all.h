// Plain, case-sensitive replacement of every occurrence of a text.
#pragma once
#include <string>

// Replaces each occurrence of `from` (left to right, not overlapping, never
// inside text already replaced) by `to`.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to);
