/*
 * Reads screen pixels through a top-down 32-bit DIB section, pumps this thread's messages under a
 * time limit, and shows a popup that its class brush paints in one colour.
 */
#include "support/screen_win32.h"

std::vector<uint32_t> ScreenPixels(const ui::Rect& area) {
  // Copied from the screen's device context, as a capture program does.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = area.width;
  // A negative height makes row 0 the top row, so pixels come top row first.
  info.bmiHeader.biHeight = -area.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, area.width, area.height, screen, area.left, area.top, SRCCOPY);
  ::GdiFlush();
  // GdiFlush above makes the blit finish before the bits are read.
  std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                               static_cast<const uint32_t*>(bits) + static_cast<size_t>(area.width) * area.height);
  // Clearing the top byte of each 32-bit pixel leaves 0xRRGGBB.
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
  ::SelectObject(memory, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

bool PumpMessagesUntil(const std::function<bool()>& done, DWORD limitMs) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    // The unsigned subtraction stays right when the tick counter wraps. `done` is tested first, so
    // a condition met at the limit still returns true.
    if (::GetTickCount() - start > limitMs) return false;
    MSG message;
    // Drains the queue before waiting up to 10 ms for more input.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

namespace {

LRESULT CALLBACK SolidProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

SolidWindow::SolidWindow(const ui::Rect& bounds, uint32_t rgb) {
  // Splits 0xRRGGBB into the three components that RGB takes.
  m_brush = ::CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = SolidProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hbrBackground = m_brush;
  windowClass.lpszClassName = L"ZnTestSolid";
  ::UnregisterClassW(L"ZnTestSolid", ::GetModuleHandleW(nullptr));
  ::RegisterClassExW(&windowClass);
  // The class was unregistered and registered again just above, so this window gets this
  // instance's brush and not one from an earlier registration.
  m_hwnd = ::CreateWindowExW(0, L"ZnTestSolid", L"", WS_POPUP | WS_VISIBLE, bounds.left, bounds.top, bounds.width,
                             bounds.height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::UpdateWindow(m_hwnd);
}

SolidWindow::~SolidWindow() {
  ::DestroyWindow(m_hwnd);
  ::DeleteObject(m_brush);
}
