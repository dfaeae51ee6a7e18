// A transparent text label.
#pragma once
#include <string>

#include "ui/translucent_wnd.h"

class CTranslucentStatic : public CTranslucentWnd {
 public:
  using CTranslucentWnd::CTranslucentWnd;

  void SetWindowText(const std::wstring& text) { m_text = text; }
  const std::wstring& GetWindowText() const { return m_text; }

 private:
  std::wstring m_text;
};
