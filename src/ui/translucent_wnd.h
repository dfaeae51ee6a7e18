// A control drawn into a layered dialog: its id, place, visibility and
// enabled state. Every change of its look asks the dialog for a new render;
// input arrives through the virtual handlers, which the dialog calls with
// points in the control's own coordinates.
#pragma once
#include "ui/drawing.h"
#include "ui/geometry.h"
#include "ui/render_listener.h"

class CTranslucentWnd {
 public:
  explicit CTranslucentWnd(int id) : m_id(id) {}
  virtual ~CTranslucentWnd() = default;
  CTranslucentWnd(const CTranslucentWnd&) = delete;
  CTranslucentWnd& operator=(const CTranslucentWnd&) = delete;

  int GetDlgCtrlID() const { return m_id; }
  // Set when the dialog registers the control (AddTranslucentWnd).
  void SetListeners(IRenderListener* render, IClickListener* click) {
    m_renderListener = render;
    m_clickListener = click;
  }

  // Moves and sizes the control (dialog coordinates) without changing its z-order.
  void Place(const ui::Rect& bounds);
  const ui::Rect& Bounds() const { return m_bounds; }
  int Left() const { return m_bounds.left; }
  int Top() const { return m_bounds.top; }
  int Width() const { return m_bounds.width; }
  int Height() const { return m_bounds.height; }
  void ShowWindow(bool visible);
  bool IsVisible() const { return m_visible; }
  void EnableWindow(bool enabled);
  bool IsEnabled() const { return !m_disabled; }

  // Draws the control into its dialog's frame (dialog coordinates).
  virtual void Draw(ui::Canvas& canvas) const = 0;

  // Input, in the control's coordinates (0, 0 is its top-left corner).
  virtual void OnMouseMove(ui::Point /*point*/) {}
  // The pointer has rested on the control (the system's hover notification).
  virtual void OnMouseHover() {}
  virtual void OnMouseLeave() {}
  virtual void OnLButtonDown(ui::Point /*point*/) {}
  virtual void OnLButtonUp(ui::Point /*point*/) {}

 protected:
  // Brings the look up to date; the base only asks for a render.
  virtual void RefreshState() { AskForRender(); }
  void AskForRender() {
    if (m_renderListener != nullptr) m_renderListener->RequestRender(this);
  }
  void ReportClick() {
    if (m_clickListener != nullptr) m_clickListener->OnControlClicked(this);
  }

 private:
  int m_id;
  ui::Rect m_bounds;
  bool m_visible = true;
  bool m_disabled = false;
  IRenderListener* m_renderListener = nullptr;
  IClickListener* m_clickListener = nullptr;
};
