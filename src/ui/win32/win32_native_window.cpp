/*
 * Creates the HWND behind each launcher window and routes its messages to it. The one window
 * procedure finds the Win32NativeWindow stored in the window's user data and calls its virtual
 * HandleMessage, which subclasses override and fall back to. The object's pointer travels as the
 * creation parameter and is stored at WM_NCCREATE, so messages from then on reach it. Bounds are
 * client areas in screen coordinates both ways: SetBounds widens them by the style's frame, and a
 * move by the system reports the client area back to the launcher window.
 */
#include "ui/win32/win32_native_window.h"

#include "ui/win32/win32_toolkit.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"ZnWindow";

void RegisterWindowClass(WNDPROC procedure) {
  // A function-local static, so the class is registered once per process, with the procedure of
  // the first call; later calls register nothing.
  static const bool registered = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The program's icon (resource 128) when it carries one.
    windowClass.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    windowClass.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

Win32NativeWindow::Win32NativeWindow(Window& owner, DWORD exStyle, DWORD style, HWND ownerWindow)
    : m_owner(owner) {
  RegisterWindowClass(WindowProcedure);
  m_hwnd = ::CreateWindowExW(exStyle, kWindowClass, L"", style, 0, 0, 0, 0, ownerWindow, nullptr,
                             ::GetModuleHandleW(nullptr), this);
}

Win32NativeWindow::~Win32NativeWindow() {
  // After this check, clearing the user data sends WM_DESTROY and any later message to
  // DefWindowProcW instead of to this object being destroyed.
  if (m_hwnd == nullptr) return;
  ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
  ::DestroyWindow(m_hwnd);
}

void Win32NativeWindow::SetTitle(const std::wstring& title) { ::SetWindowTextW(m_hwnd, title.c_str()); }

void Win32NativeWindow::SetVisible(bool visible) { ::ShowWindow(m_hwnd, visible ? SW_SHOW : SW_HIDE); }

void Win32NativeWindow::Minimize() { ::ShowWindow(m_hwnd, SW_SHOWMINIMIZED); }

void Win32NativeWindow::SetBounds(const Rect& bounds) {
  // An unchanged client area returns early, so an owner that passes the reported ClientBounds back
  // here starts no new move.
  if (bounds == ClientBounds()) return;
  // The client rectangle grows by the frame the current style and extended style imply; a bare
  // WS_POPUP has none, so the outer rectangle equals the bounds.
  RECT outer{bounds.left, bounds.top, bounds.Right(), bounds.Bottom()};
  ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(m_hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE)));
  ::SetWindowPos(m_hwnd, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect Win32NativeWindow::ClientBounds() const {
  RECT client{};
  ::GetClientRect(m_hwnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(m_hwnd, &origin);
  return {origin.x, origin.y, client.right - client.left, client.bottom - client.top};
}

LRESULT Win32NativeWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // The launcher decides what a close means; the window stays.
      m_owner.OnCloseRequest();
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Only a change of place or size is reported, and never while minimised, when the window's
      // coordinates are not its bounds.
      if ((position->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) && !::IsIconic(m_hwnd)) {
        m_owner.SetBounds(ClientBounds());
      }
      break;
    }
    case WM_TIMER:
      // Timers set under this window's own ids go to the toolkit, which maps the pair back to the
      // launcher window and its id.
      if (Win32Toolkit* toolkit = Win32Toolkit::Active()) toolkit->DeliverTimer(m_hwnd, wParam);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(m_hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32NativeWindow::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* window = static_cast<Win32NativeWindow*>(creation->lpCreateParams);
    window->m_hwnd = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Win32NativeWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages before WM_NCCREATE, or after the destructor cleared the pointer, get the system's
  // default handling.
  if (window == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return window->HandleMessage(message, wParam, lParam);
}

HWND HandleOf(const Window* window) {
  if (window == nullptr) return nullptr;
  // A launcher window whose native window is of another kind also gives null.
  const auto* native = dynamic_cast<const Win32NativeWindow*>(window->Native());
  return native != nullptr ? native->Handle() : nullptr;
}

}  // namespace ui::win32
