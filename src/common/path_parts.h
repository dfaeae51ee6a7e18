// The parts of a Windows path around its last backslash.
#pragma once
#include <string>

// The folder up to and including the last "\" (empty when there is none).
std::wstring FolderOfPath(const std::wstring& path);
// The text after the last "\" (the whole path when there is none).
std::wstring FileNameOfPath(const std::wstring& path);
