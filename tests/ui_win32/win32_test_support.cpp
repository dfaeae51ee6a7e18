#include "ui_win32/win32_test_support.h"

#include <cstdlib>
#include <memory>

#include "ui/headless/headless_toolkit.h"
#include "ui/toolkit_test_seam.h"
#include "ui/win32/win32_toolkit.h"

void Win32WindowTest::SetUp() { ui::ReplaceToolkitForTest(ui::win32::CreateToolkit()); }

void Win32WindowTest::TearDown() {
  PumpUntil([] { return false; }, 50);
  ui::ReplaceToolkitForTest(ui::headless::CreateToolkit());
}

bool Win32WindowTest::PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > limitMs) return false;
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

uint32_t Win32WindowTest::ScreenPixel(ui::Point point) { return ScreenPixels({point.x, point.y, 1, 1}).front(); }

std::vector<uint32_t> Win32WindowTest::ScreenPixels(const ui::Rect& area) {
  // Copied from the screen's device context, as a capture program does.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = area.width;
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
  std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                               static_cast<const uint32_t*>(bits) + static_cast<size_t>(area.width) * area.height);
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
  ::SelectObject(memory, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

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
  std::abort();
}

namespace {

LRESULT CALLBACK SolidProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

SolidWindow::SolidWindow(const ui::Rect& bounds, uint32_t rgb) {
  m_brush = ::CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = SolidProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hbrBackground = m_brush;
  windowClass.lpszClassName = L"ZnTestSolid";
  ::UnregisterClassW(L"ZnTestSolid", ::GetModuleHandleW(nullptr));
  ::RegisterClassExW(&windowClass);
  m_hwnd = ::CreateWindowExW(0, L"ZnTestSolid", L"", WS_POPUP | WS_VISIBLE, bounds.left, bounds.top, bounds.width,
                             bounds.height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::UpdateWindow(m_hwnd);
}

SolidWindow::~SolidWindow() {
  ::DestroyWindow(m_hwnd);
  ::DeleteObject(m_brush);
}
