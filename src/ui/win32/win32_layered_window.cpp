#include "ui/win32/win32_layered_window.h"

#include <algorithm>
#include <cstring>
#include <windowsx.h>

#include "ui/toolkit.h"

namespace ui::win32 {

namespace {

// The system menu and minimise box keep the task bar's menu and its minimise
// working on the borderless window.
constexpr DWORD kLayeredStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kLayeredExStyle = WS_EX_LAYERED | WS_EX_APPWINDOW;
// The style the dialog's template gives the window before it loses its caption.
constexpr DWORD kTemplateStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kTemplateExStyle = WS_EX_APPWINDOW;

Point PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

Point CentredWithFrame(const Rect& workArea, Size client) {
  RECT framed{0, 0, client.width, client.height};
  ::AdjustWindowRectEx(&framed, kTemplateStyle, FALSE, kTemplateExStyle);
  const int width = framed.right - framed.left;
  const int height = framed.bottom - framed.top;
  // Integer halves truncate toward zero, as the dialog's own centring does.
  return {workArea.left + (workArea.width - width) / 2, workArea.top + (workArea.height - height) / 2};
}

Win32LayeredWindow::Win32LayeredWindow(Window& owner)
    : Win32NativeWindow(owner, kLayeredExStyle, kLayeredStyle, nullptr) {}

Win32LayeredWindow::~Win32LayeredWindow() { ReleaseSection(); }

void Win32LayeredWindow::SetBounds(const Rect& bounds) {
  if (!m_placed) {
    m_placed = true;
    const Point origin = CentredWithFrame(CurrentToolkit().WorkArea(), {bounds.width, bounds.height});
    Win32NativeWindow::SetBounds({origin.x, origin.y, bounds.width, bounds.height});
    // The window's place is the system's now; the launcher's side follows.
    Owner().SetBounds(ClientBounds());
    return;
  }
  Win32NativeWindow::SetBounds(bounds);
}

void Win32LayeredWindow::ReleaseSection() {
  if (m_memoryDc != nullptr) {
    ::SelectObject(m_memoryDc, m_previousBitmap);
    ::DeleteDC(m_memoryDc);
    m_memoryDc = nullptr;
  }
  if (m_section != nullptr) {
    ::DeleteObject(m_section);
    m_section = nullptr;
  }
  m_sectionBits = nullptr;
  m_sectionSize = {};
}

bool Win32LayeredWindow::CopyIntoSection(const Frame& frame) {
  if (m_section == nullptr || m_sectionSize.width != frame.Width() || m_sectionSize.height != frame.Height()) {
    ReleaseSection();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = frame.Width();
    info.bmiHeader.biHeight = -frame.Height();  // top row first, as the frame holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    m_section = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &m_sectionBits, nullptr, 0);
    m_memoryDc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (m_section == nullptr || m_memoryDc == nullptr) {
      // This render is skipped; the next one tries again.
      ReleaseSection();
      return false;
    }
    m_previousBitmap = ::SelectObject(m_memoryDc, m_section);
    m_sectionSize = {frame.Width(), frame.Height()};
  }
  ::GdiFlush();
  const size_t rowBytes = static_cast<size_t>(frame.Width()) * 4;
  auto* target = static_cast<uint8_t*>(m_sectionBits);
  for (int row = 0; row < frame.Height(); ++row) {
    std::memcpy(target + row * rowBytes, frame.Pixels() + static_cast<size_t>(row) * frame.Stride(), rowBytes);
  }
  return true;
}

void Win32LayeredWindow::PresentFrame(const Frame& frame) {
  if (frame.Width() <= 0 || frame.Height() <= 0) return;
  if (!CopyIntoSection(frame)) return;
  // Premultiplied blue-green-red-alpha words with per-pixel alpha: the
  // frame's own format.
  BLENDFUNCTION blend{};
  blend.BlendOp = AC_SRC_OVER;
  blend.SourceConstantAlpha = 255;
  blend.AlphaFormat = AC_SRC_ALPHA;
  SIZE size{frame.Width(), frame.Height()};
  POINT source{0, 0};
  HDC screen = ::GetDC(nullptr);
  ::UpdateLayeredWindow(Handle(), screen, nullptr, &size, m_memoryDc, &source, 0, &blend, ULW_ALPHA);
  ::ReleaseDC(nullptr, screen);
  for (HWND overlay : m_overlays) ::InvalidateRect(overlay, nullptr, TRUE);
}

void Win32LayeredWindow::AddOverlay(HWND overlay) { m_overlays.push_back(overlay); }

void Win32LayeredWindow::RemoveOverlay(HWND overlay) {
  m_overlays.erase(std::remove(m_overlays.begin(), m_overlays.end(), overlay), m_overlays.end());
}

LRESULT Win32LayeredWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Nothing is ever painted the ordinary way.
      return 1;
    case WM_MOUSEMOVE:
      if (!m_trackingMouse) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = Handle();
        m_trackingMouse = ::TrackMouseEvent(&track) != FALSE;
      }
      Owner().OnMouseMove(PointOf(lParam));
      return 0;
    case WM_MOUSELEAVE:
      m_trackingMouse = false;
      Owner().OnMouseLeave();
      return 0;
    case WM_LBUTTONDOWN:
      if (Owner().OnLButtonDown(PointOf(lParam))) {
        // The control that took the press gets the release, wherever it happens.
        ::SetCapture(Handle());
      } else {
        // No control took it: the press drags the window, which the
        // companion follows through the moves.
        ::ReleaseCapture();
        ::SendMessageW(Handle(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (::GetCapture() == Handle()) ::ReleaseCapture();
      Owner().OnLButtonUp(PointOf(lParam));
      return 0;
    default:
      break;
  }
  return Win32NativeWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace ui::win32
