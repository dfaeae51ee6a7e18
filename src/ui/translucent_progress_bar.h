// The progress bar of the layered window: a fill image shown for a fraction
// from 0.0 to 1.0.
#pragma once
#include "ui/translucent_wnd.h"

class CTranslucentProgressBar : public CTranslucentWnd {
 public:
  using CTranslucentWnd::CTranslucentWnd;

  void SetFillImage(const wchar_t* type, int image) {
    m_type = type;
    m_image = image;
  }
  int FillImage() const { return m_image; }
  void SetPos(float fraction) { m_position = fraction; }
  float GetPos() const { return m_position; }

 private:
  std::wstring m_type;
  int m_image = 0;
  float m_position = 0.0f;
};
