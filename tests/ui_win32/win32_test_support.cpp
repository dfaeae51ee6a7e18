/*
 * Installs the Win32 toolkit before each test and puts the headless one back afterwards, so tests
 * outside this fixture keep a toolkit without windows. The fixture's helpers pump the message
 * queue, read back screen pixels and window rectangles. MemoryFrame holds a frame as a flat vector
 * of words, filled by the test, and has no canvas.
 */
#include "ui_win32/win32_test_support.h"

#include <cstdlib>
#include <memory>

#include "ui/headless/headless_toolkit.h"
#include "ui/toolkit_test_seam.h"
#include "ui/win32/win32_toolkit.h"

void Win32WindowTest::SetUp() { ui::ReplaceToolkitForTest(ui::win32::CreateToolkit()); }

void Win32WindowTest::TearDown() {
  // The condition never holds, so this dispatches messages for 50 ms, letting whatever the test
  // left queued be handled before the toolkit is swapped.
  PumpUntil([] { return false; }, 50);
  ui::ReplaceToolkitForTest(ui::headless::CreateToolkit());
}

bool Win32WindowTest::PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
  return PumpMessagesUntil(done, limitMs);
}

// A 1×1 area yields exactly one pixel.
uint32_t Win32WindowTest::ScreenPixel(ui::Point point) { return ScreenPixels({point.x, point.y, 1, 1}).front(); }

std::vector<uint32_t> Win32WindowTest::ScreenPixels(const ui::Rect& area) { return ::ScreenPixels(area); }

RECT Win32WindowTest::WindowRect(HWND hwnd) {
  RECT rect{};
  ::GetWindowRect(hwnd, &rect);
  return rect;
}

MemoryFrame::MemoryFrame(int width, int height, uint32_t premultipliedArgb)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, premultipliedArgb) {}

void MemoryFrame::Fill(ui::Rect area, uint32_t premultipliedArgb) {
  for (int y = area.top; y < area.Bottom(); ++y) {
    for (int x = area.left; x < area.Right(); ++x) m_pixels[static_cast<size_t>(y) * m_width + x] = premultipliedArgb;
  }
}

ui::Canvas& MemoryFrame::GetCanvas() {
  // The window presents frames; drawing into them is the drawing library's
  // business, which these tests leave out.
  ADD_FAILURE() << "MemoryFrame has no canvas";
  // GetCanvas must return a reference and there is none to give, so the test fails and the process
  // stops.
  std::abort();
}
