// A window of the user interface: what the event loop delivers to (timers,
// the idle notification) and what the launcher's logic reads and sets
// (caption, visibility, minimised state, position on the screen).
#pragma once
#include <cstdint>
#include <string>

namespace ui {

struct Point {
  int x = 0;
  int y = 0;
};

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Timer `id` of this window has elapsed.
  virtual void OnTimer(uint32_t /*id*/) {}
  // The modal loop has nothing else to do (the framework's WM_KICKIDLE).
  virtual void OnKickIdle() {}
  // The window is asked to close (the player or the system); by default its
  // modal loop ends with IDCANCEL.
  virtual void OnCloseRequest();

  void SetCaption(const std::wstring& caption) { m_caption = caption; }
  const std::wstring& Caption() const { return m_caption; }
  void Show() { m_visible = true; m_minimized = false; }
  void Hide() { m_visible = false; }
  void Minimize() { m_minimized = true; }
  bool IsVisible() const { return m_visible; }
  bool IsMinimized() const { return m_minimized; }
  // The top-left corner of the window on the screen.
  Point ScreenOrigin() const { return m_origin; }
  void MoveTo(Point origin) { m_origin = origin; }

 private:
  std::wstring m_caption;
  bool m_visible = false;
  bool m_minimized = false;
  Point m_origin;
};

}  // namespace ui
