// A window of the user interface: what the toolkit delivers to it (timers,
// the idle notification, a close request) and what the launcher's logic
// reads and sets (caption, visibility, minimised state, place on the screen).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/geometry.h"
#include "ui/native_window.h"

namespace ui {

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Timer `id` of this window has elapsed.
  virtual void OnTimer(uint32_t /*id*/) {}
  // The idle notification: the toolkit's loop has dealt with everything
  // that was waiting (the framework's WM_KICKIDLE of a modal loop).
  virtual void OnKickIdle() {}
  // The window is asked to close (the player or the system); by default its
  // modal loop ends with IDCANCEL.
  virtual void OnCloseRequest();

  // The mouse over a window the launcher draws itself (window coordinates),
  // as the toolkit delivers it. OnLButtonDown answers whether something in
  // the window took the press; a press nothing takes drags the window.
  virtual void OnMouseMove(Point /*point*/) {}
  virtual void OnMouseLeave() {}
  virtual bool OnLButtonDown(Point /*point*/) { return false; }
  virtual void OnLButtonUp(Point /*point*/) {}

  // Asks the toolkit for the system's window of this kind; until then the
  // window exists only as state (which is all tests of its logic need).
  void CreateNativeWindow(NativeWindowKind kind);
  NativeWindow* Native() const { return m_native.get(); }

  void SetCaption(const std::wstring& caption);
  const std::wstring& Caption() const { return m_caption; }
  void Show();
  void Hide();
  void Minimize();
  bool IsVisible() const { return m_visible; }
  bool IsMinimized() const { return m_minimized; }
  // The window's place on the screen.
  const Rect& Bounds() const { return m_bounds; }
  void SetBounds(const Rect& bounds);
  // The window was moved or sized (by the program or, through the toolkit,
  // by the player).
  virtual void OnBoundsChanged() {}
  Point ScreenOrigin() const { return {m_bounds.left, m_bounds.top}; }
  void MoveTo(Point origin);

 private:
  std::wstring m_caption;
  bool m_visible = false;
  bool m_minimized = false;
  Rect m_bounds;
  std::unique_ptr<NativeWindow> m_native;
};

}  // namespace ui
