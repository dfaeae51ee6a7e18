// A see-through text label of the companion dialog.
#pragma once
#include <string>

#include "ui/geometry.h"

class CTranslucentStatic {
 public:
  explicit CTranslucentStatic(int id) : m_id(id) {}
  CTranslucentStatic(const CTranslucentStatic&) = delete;
  CTranslucentStatic& operator=(const CTranslucentStatic&) = delete;

  int GetDlgCtrlID() const { return m_id; }
  void SetText(const std::wstring& text) { m_text = text; }
  const std::wstring& Text() const { return m_text; }
  void Place(const ui::Rect& bounds) { m_bounds = bounds; }
  const ui::Rect& Bounds() const { return m_bounds; }
  void ShowWindow(bool visible) { m_visible = visible; }
  bool IsVisible() const { return m_visible; }

 private:
  int m_id;
  std::wstring m_text;
  ui::Rect m_bounds;
  bool m_visible = true;
};
