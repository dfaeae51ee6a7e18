// The progress bar of the layered window: a fill image shown for a fraction
// from 0.0 to 1.0, with a centred text.
#pragma once
#include <string>

#include "ui/translucent_wnd.h"

class CTranslucentProgressBar : public CTranslucentWnd {
 public:
  using CTranslucentWnd::CTranslucentWnd;

  void SetFillImage(const wchar_t* type, int image) {
    m_type = type;
    m_image = image;
    AskForRender();
  }
  int FillImage() const { return m_image; }
  // A fraction outside 0 to 1 is refused and changes nothing.
  bool SetPos(float fraction) {
    if (!(fraction >= 0.0f && fraction <= 1.0f)) return false;
    m_position = fraction;
    RefreshState();
    return true;
  }
  float GetPos() const { return m_position; }
  // The text takes effect with the next SetPos, which asks for the render.
  void SetText(const std::wstring& text) { m_text = text; }
  const std::wstring& Text() const { return m_text; }

 private:
  std::wstring m_type;
  int m_image = 0;
  float m_position = 0.0f;
  std::wstring m_text;
};
