/*
 * Reads and builds the markers one launcher process passes to the next on its command line: the
 * self-update count, the captured login address, and the hand-over text that joins them.
 */
#include "config/relaunch_markers.h"

#include <cwchar>

#include "common/replace_all.h"
#include "common/wide_format.h"

bool Contains(const std::wstring& text, const std::wstring& marker) {
  return text.find(marker) != std::wstring::npos;
}

int UpdateLaunchCountOf(const std::wstring& commandLine) {
  const size_t at = commandLine.find(kUpdateLaunchCountMarker);
  if (at == std::wstring::npos) return 0;
  int count = 0;
  // Only the digits directly after the marker count. For "&UpdateLaunchCount=12x" the count is 12,
  // and a marker with no digits gives 0.
  for (size_t i = at + std::wcslen(kUpdateLaunchCountMarker);
       i < commandLine.size() && commandLine[i] >= L'0' && commandLine[i] <= L'9'; ++i) {
    if (count > 100000000) break;  // a count this large is nonsense; stop before overflow
    count = count * 10 + (commandLine[i] - L'0');
  }
  return count;
}

std::wstring GameUrlOf(const std::wstring& commandLine) {
  const size_t at = commandLine.find(kGameUrlMarker);
  if (at == std::wstring::npos) return std::wstring();
  return commandLine.substr(at + std::wcslen(kGameUrlMarker));
}

std::wstring WithoutUpdateLaunchMarkers(std::wstring text, int count) {
  ReplaceAll(text, kUpdateLaunchMarker, L"");
  // Only the count marker with exactly this `count` is removed. A marker carrying any other number
  // stays in the text.
  ReplaceAll(text, FormatWide(L"%ls%d", kUpdateLaunchCountMarker, count), L"");
  return text;
}

std::wstring BuildHandOverArguments(const std::wstring& capturedLogin, int previousCount) {
  std::wstring arguments;
  if (!capturedLogin.empty()) {
    // Tracing a captured login "a=1&UpdateLaunch=true&UpdateLaunchCount=2" with previousCount 2
    // gives "GameUrl=a=1&UpdateLaunch=true&UpdateLaunchCount=3". The old markers are stripped
    // first, so they are not repeated inside the address.
    arguments = kGameUrlMarker + WithoutUpdateLaunchMarkers(capturedLogin, previousCount);
  }
  arguments += kUpdateLaunchMarker;
  // With an empty captured login the text is just the markers, for example
  // "&UpdateLaunch=true&UpdateLaunchCount=1" when previousCount is 0.
  arguments += FormatWide(L"%ls%d", kUpdateLaunchCountMarker, previousCount + 1);
  return arguments;
}
