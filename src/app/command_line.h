// What the launcher reads from its command line: the relaunch markers, the
// partner halls' markers and key/value line, and the position code carried
// in the executable's own file name.
#pragma once
#include <optional>
#include <string>

#include "config/relaunch_markers.h"

inline constexpr const wchar_t* kHall2144Marker = L"2144zngame_N_";
inline constexpr const wchar_t* kBaiduInstallMarker = L"openurl=baidu";
inline constexpr const wchar_t* kHallKeyMarker = L"MutexKey=";

// The hall's "ID=..,Key=..,MutexKey=.." line as "openid=..&openkey=..&MutexKey=..",
// or an empty text when the line lacks "ID" or "Key".
std::wstring ConvertHallCommandLine(const std::wstring& commandLine);

// QQ editions at start-up: converts and saves the hall's line (when it is
// one), logs it and the saved value, and returns the saved value (empty means
// the launcher was not started from the hall, now or before).
std::wstring SaveHallCommandLine(const std::wstring& commandLine);

// The text after "MutexKey=" in the saved hall line, or empty.
std::wstring HallKeyFromSavedCommandLine(const std::wstring& saved);

// The position code of an executable path: the base name's text after its
// first "_" up to the extension (possibly empty); none when the base name has no "_".
std::optional<std::wstring> PositionCodeFromExePath(const std::wstring& exePath);
