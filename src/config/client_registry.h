// The portal edition's record of the installed game under
// HKEY_CURRENT_USER\SOFTWARE\TALV\ZN\Client, read by the portal's other tools.
#pragma once
#include <string>

// Opens the key, creating it when it cannot be opened.
void EnsureClientKey();
// Writes the default value (game path) and "version", each only when it
// differs from what is stored; false when the key cannot be opened.
bool WriteClientKey(const std::wstring& gamePath, const std::wstring& version);
