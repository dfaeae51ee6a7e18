// The markers one launcher process leaves on the command line of the next:
// the captured login ("GameUrl=" + address) and the self-update chain
// ("&UpdateLaunch=true&UpdateLaunchCount=" + count).
#pragma once
#include <string>

inline constexpr const wchar_t* kGameUrlMarker = L"GameUrl=";
inline constexpr const wchar_t* kUpdateLaunchMarker = L"&UpdateLaunch=true";
inline constexpr const wchar_t* kUpdateLaunchCountMarker = L"&UpdateLaunchCount=";

bool Contains(const std::wstring& text, const std::wstring& marker);

// The decimal number after "&UpdateLaunchCount=" (0 when absent).
int UpdateLaunchCountOf(const std::wstring& commandLine);
// Everything after "GameUrl=" to the end (empty when absent).
std::wstring GameUrlOf(const std::wstring& commandLine);
// The text without the self-update markers that a hand-over with `count`
// appended ("&UpdateLaunch=true" and "&UpdateLaunchCount=<count>").
std::wstring WithoutUpdateLaunchMarkers(std::wstring text, int count);
// The parameter text that hands over to a new launcher: the captured login
// (without the markers of the hand-over that brought it, so the count is read
// right), then the markers with the next count.
std::wstring BuildHandOverArguments(const std::wstring& capturedLogin, int previousCount);
