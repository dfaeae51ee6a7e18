// The progress bar of the layered window: a fill image shown for a fraction
// from 0.0 to 1.0 (cropped, never stretched), with a centred text.
#pragma once
#include <memory>
#include <string>

#include "ui/drawing.h"
#include "ui/resource_image.h"
#include "ui/translucent_wnd.h"

class CTranslucentProgressBar : public CTranslucentWnd {
 public:
  using CTranslucentWnd::CTranslucentWnd;

  // Replaces the fill image; false when the new one cannot be loaded.
  bool SetFillImage(int id, const wchar_t* type, ui::ModuleHandle module = nullptr);
  int FillImage() const { return m_fillId; }
  // A fraction outside 0 to 1 is refused and changes nothing.
  bool SetPos(float fraction);
  float GetPos() const { return m_position; }
  // The text takes effect with the next SetPos, which asks for the render.
  void SetText(const std::wstring& text) { m_text = text; }
  const std::wstring& Text() const { return m_text; }

  void Draw(ui::Canvas& canvas) const override;

  // The text's look: opaque black, 12-point Arial (or the closest sans-serif face).
  static constexpr ui::Argb kTextColour = 0xFF000000;
  static const ui::FontSpec& TextFont();

 private:
  int m_fillId = 0;
  std::unique_ptr<ui::Image> m_fill;
  float m_position = 0.0f;
  std::wstring m_text;
};
