// The console's control events (Ctrl+C, the console closing, log-off and
// shut-down) as termination requests. A windowed program hears of the
// session's end through its window as well; the user interface handles that.
#include "platform/termination_request.h"

#include <atomic>

#include "platform/win32/win32_headers.h"

namespace os {

namespace {

std::atomic<bool> g_requested{false};

BOOL WINAPI OnControlEvent(DWORD) {
  g_requested.store(true);
  return TRUE;
}

}  // namespace

void WatchTerminationRequests() { ::SetConsoleCtrlHandler(OnControlEvent, TRUE); }

bool TakeTerminationRequest() { return g_requested.exchange(false); }

}  // namespace os
