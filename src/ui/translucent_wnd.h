// A control drawn into the layered main window: its id, place, visibility
// and enabled state. The drawing itself belongs to the rendering backend.
#pragma once
#include <string>

class CTranslucentWnd {
 public:
  explicit CTranslucentWnd(int id) : id_(id) {}
  virtual ~CTranslucentWnd() = default;
  CTranslucentWnd(const CTranslucentWnd&) = delete;
  CTranslucentWnd& operator=(const CTranslucentWnd&) = delete;

  int GetDlgCtrlID() const { return id_; }
  // Moves and sizes the control without changing its z-order.
  void Place(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
  }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void ShowWindow(bool visible) { visible_ = visible; }
  bool IsVisible() const { return visible_; }
  void EnableWindow(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }

 private:
  int id_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
};
