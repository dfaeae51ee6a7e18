// The fire-and-forget request through WinINet: the preconfigured proxy, no
// cache either way; opening the address sends the request and reads the
// status line and headers, and the handles are closed before any body byte
// is read.
#include "platform/http_hit.h"

#include <string>

#include "platform/win32/win32_headers.h"
#include <wininet.h>

namespace os {

void HitUrl(const std::wstring& url) {
  const std::wstring agent = L"Agent" + std::to_wstring(static_cast<int32_t>(::GetTickCount()));
  HINTERNET session = ::InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (session == nullptr) return;
  static const wchar_t kHeaders[] = L"Accept: */*\r\n";
  HINTERNET request = ::InternetOpenUrlW(
      session, url.c_str(), kHeaders, static_cast<DWORD>(-1),
      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE, 0);
  if (request != nullptr) ::InternetCloseHandle(request);
  ::InternetCloseHandle(session);
}

}  // namespace os
