// Joining a folder and a name into a path that must fit the system's path
// limit (259 characters). A longer result is refused rather than cut, since a
// cut path names some other file.
#pragma once
#include <string>

// Sets `joined` to folder + separator + name (the separator is "\"; pass an
// empty separator to append directly). On overflow: false, last error 206 and
// a log line.
bool JoinPath(const std::wstring& folder, const std::wstring& name, std::wstring& joined,
              const wchar_t* separator = L"\\");
