// The keys the launcher's browsers never act on, whichever engine shows the
// page: F5 (reload), and with Ctrl held O, P and N (open a location, print,
// new window). Other keys (typing, Tab, Backspace, Escape, Enter) reach the page.
#pragma once
#include <cstdint>

namespace ui {

inline constexpr uint32_t kVirtualKeyF5 = 0x74;

inline bool IsSwallowedBrowserKey(uint32_t virtualKey, bool controlDown) {
  if (virtualKey == kVirtualKeyF5) return true;
  return controlDown && (virtualKey == 'O' || virtualKey == 'P' || virtualKey == 'N');
}

}  // namespace ui
