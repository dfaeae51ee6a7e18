// The install folder: the process-wide folder (ending with a backslash) that
// holds the launcher, its copies, the version files, the game and the log.
// Start-up fixes it from the settings; until then it is "C:\Zarnoth\".
#pragma once
#include <string>

std::wstring GetInstallFolder();
void SetInstallFolder(const std::wstring& folder);
