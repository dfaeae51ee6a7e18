// How the installed launcher's version text compares with this launcher's
// build number.
#pragma once
#include <string>

// Negative, zero or positive as `installed` is older than, as new as or newer
// than `own`. Two decimal numbers compare as numbers (10000 is newer than
// 2054); any other text compares code unit by code unit (so an empty text is
// older than any number).
int CompareLauncherVersions(const std::wstring& installed, const std::wstring& own);
