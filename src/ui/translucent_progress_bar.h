// The progress bar of the layered window: a fill image shown for a fraction
// from 0.0 to 1.0.
#pragma once
#include "ui/translucent_wnd.h"

class CTranslucentProgressBar : public CTranslucentWnd {
 public:
  using CTranslucentWnd::CTranslucentWnd;

  void SetFillImage(const wchar_t* type, int image) {
    type_ = type;
    image_ = image;
  }
  int FillImage() const { return image_; }
  void SetPos(float fraction) { position_ = fraction; }
  float GetPos() const { return position_; }

 private:
  std::wstring type_;
  int image_ = 0;
  float position_ = 0.0f;
};
