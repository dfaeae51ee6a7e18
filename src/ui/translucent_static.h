// A see-through text label of the companion dialog: only its glyphs show,
// in green, over whatever lies behind the companion.
#pragma once
#include <functional>
#include <string>

#include "ui/drawing.h"
#include "ui/geometry.h"

class CTranslucentStatic {
 public:
  explicit CTranslucentStatic(int id) : m_id(id) {}
  CTranslucentStatic(const CTranslucentStatic&) = delete;
  CTranslucentStatic& operator=(const CTranslucentStatic&) = delete;

  int GetDlgCtrlID() const { return m_id; }
  void SetText(const std::wstring& text) {
    if (text == m_text) return;
    m_text = text;
    Changed();
  }
  const std::wstring& Text() const { return m_text; }
  void Place(const ui::Rect& bounds) { m_bounds = bounds; }
  const ui::Rect& Bounds() const { return m_bounds; }
  void ShowWindow(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    Changed();
  }
  // Told of every change of text or visibility (the dialog that shows it).
  void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }
  bool IsVisible() const { return m_visible; }

  // Draws the text left-aligned in the label's place (dialog coordinates).
  void Draw(ui::Canvas& canvas) const {
    canvas.DrawTextLine(m_text, TextFont(), kTextColour,
                    {static_cast<float>(m_bounds.left), static_cast<float>(m_bounds.top),
                     static_cast<float>(m_bounds.width), static_cast<float>(m_bounds.height)},
                    ui::TextAlign::Left);
  }

  // Green text (red 0, green 200, blue 0) in the dialog's 9-point face,
  // which must hold the Chinese and Korean texts.
  static constexpr ui::Argb kTextColour = 0xFF00C800;
  static const ui::FontSpec& TextFont() {
    static const ui::FontSpec font{L"SimSun,WenQuanYi Micro Hei,sans-serif", 9.0f};
    return font;
  }

 private:
  void Changed() {
    if (m_changed) m_changed();
  }

  int m_id;
  std::wstring m_text;
  ui::Rect m_bounds;
  bool m_visible = true;
  std::function<void()> m_changed;
};
