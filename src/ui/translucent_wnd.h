// A control drawn into the layered main window: its id, place, visibility
// and enabled state. The drawing itself belongs to the rendering backend.
#pragma once
#include <string>

class CTranslucentWnd {
 public:
  explicit CTranslucentWnd(int id) : m_id(id) {}
  virtual ~CTranslucentWnd() = default;
  CTranslucentWnd(const CTranslucentWnd&) = delete;
  CTranslucentWnd& operator=(const CTranslucentWnd&) = delete;

  int GetDlgCtrlID() const { return m_id; }
  // Moves and sizes the control without changing its z-order.
  void Place(int left, int top, int width, int height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
  }
  int Left() const { return m_left; }
  int Top() const { return m_top; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void ShowWindow(bool visible) { m_visible = visible; }
  bool IsVisible() const { return m_visible; }
  void EnableWindow(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }

 private:
  int m_id;
  int m_left = 0;
  int m_top = 0;
  int m_width = 0;
  int m_height = 0;
  bool m_visible = true;
  bool m_enabled = true;
};
