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

  void SetCaption(const std::wstring& caption) { caption_ = caption; }
  const std::wstring& Caption() const { return caption_; }
  void Show() { visible_ = true; minimized_ = false; }
  void Hide() { visible_ = false; }
  void Minimize() { minimized_ = true; }
  bool IsVisible() const { return visible_; }
  bool IsMinimized() const { return minimized_; }
  // The top-left corner of the window on the screen.
  Point ScreenOrigin() const { return origin_; }
  void MoveTo(Point origin) { origin_ = origin; }

 private:
  std::wstring caption_;
  bool visible_ = false;
  bool minimized_ = false;
  Point origin_;
};

}  // namespace ui
