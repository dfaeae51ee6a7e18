// What the Win32 windows have in common: the HWND behind a launcher window,
// its window procedure, and the launcher window it reports to. A close
// request (the close box, Alt+F4, the task bar) goes to the launcher window
// and never destroys the HWND; a move or size by the player or the system
// reaches the launcher window's bounds, which carries the companion along.
#pragma once
#include <string>

#include "ui/native_window.h"
#include "ui/win32/win32_headers.h"
#include "ui/window.h"

namespace ui::win32 {

class Win32NativeWindow : public NativeWindow {
 public:
  Win32NativeWindow(Window& owner, DWORD exStyle, DWORD style, HWND ownerWindow);
  ~Win32NativeWindow() override;
  Win32NativeWindow(const Win32NativeWindow&) = delete;
  Win32NativeWindow& operator=(const Win32NativeWindow&) = delete;

  HWND Handle() const { return m_hwnd; }
  Window& Owner() const { return m_owner; }

  void SetTitle(const std::wstring& title) override;
  void SetVisible(bool visible) override;
  void Minimize() override;
  // Bounds are the client area in screen coordinates: the window's frame,
  // if its style has one, lies around them.
  void SetBounds(const Rect& bounds) override;
  void PresentFrame(const Frame& /*frame*/) override {}

  // The client area in screen coordinates, as the system has it now.
  Rect ClientBounds() const;

 protected:
  // A message of this window; the default answers the close request, moves,
  // timers and everything else the system's way.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  Window& m_owner;
  HWND m_hwnd = nullptr;
};

// The HWND of a launcher window, or null when it has none (yet).
HWND HandleOf(const Window* window);

}  // namespace ui::win32
