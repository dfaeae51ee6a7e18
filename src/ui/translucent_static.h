// A transparent text label.
#pragma once
#include <string>

#include "ui/translucent_wnd.h"

class CTranslucentStatic : public CTranslucentWnd {
 public:
  using CTranslucentWnd::CTranslucentWnd;

  void SetWindowText(const std::wstring& text) { text_ = text; }
  const std::wstring& GetWindowText() const { return text_; }

 private:
  std::wstring text_;
};
