/*
 * Setters for place, visibility and enabled state; each returns early on an unchanged value, so
 * only a real change causes a render.
 */
#include "ui/translucent_wnd.h"

void CTranslucentWnd::Place(const ui::Rect& bounds) {
  if (bounds == m_bounds) return;
  m_bounds = bounds;
  AskForRender();
}

void CTranslucentWnd::ShowWindow(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  AskForRender();
}

void CTranslucentWnd::EnableWindow(bool enabled) {
  if (enabled == !m_disabled) return;
  m_disabled = !enabled;
  // Goes through the virtual RefreshState, so a derived control can bring its look up to date
  // before the render is asked for.
  RefreshState();
}
