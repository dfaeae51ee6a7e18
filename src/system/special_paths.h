// Folders the launcher needs to know: the desktop, the machine-wide
// application data, its own folder; and one INI read with the usual buffer.
#pragma once
#include <string>

// The desktop folder, without a trailing separator.
std::wstring GetDesktopPath();
// The all-users application data folder followed by a backslash.
std::wstring GetCommonAppDataPath();
// The running executable's folder up to and including its last backslash.
std::wstring GetModuleDirectory();
// The key's value (at most 259 characters), empty when absent.
std::wstring ReadIniString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& file);
