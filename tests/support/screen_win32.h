// The screen of a Windows test as a player sees it, read back from the
// screen's device context as a capture program does, an opaque window of one
// colour to stand behind the window under test, and a message loop run until
// something happens (for the test's own windows).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win32/win32_headers.h"
#include "ui/geometry.h"

// Every pixel of an area of the screen (0xRRGGBB, rows top first).
std::vector<uint32_t> ScreenPixels(const ui::Rect& area);
// Dispatches this thread's messages until `done` holds; false when it still
// does not after `limitMs` (a safety limit, never a measure).
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD limitMs);

// An ordinary opaque window of one colour (0xRRGGBB), as a desktop behind the launcher.
class SolidWindow {
 public:
  SolidWindow(const ui::Rect& bounds, uint32_t rgb);
  ~SolidWindow();
  SolidWindow(const SolidWindow&) = delete;
  SolidWindow& operator=(const SolidWindow&) = delete;
  HWND Handle() const { return m_hwnd; }

 private:
  HWND m_hwnd = nullptr;
  HBRUSH m_brush = nullptr;
};
