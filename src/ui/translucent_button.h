// An image button of the layered window: one image per state.
#pragma once
#include "ui/translucent_wnd.h"

class CTranslucentButton : public CTranslucentWnd {
 public:
  struct Images {
    int normal = 0;
    int disabled = 0;
    int hover = 0;
    int pressed = 0;
  };

  using CTranslucentWnd::CTranslucentWnd;

  // The images are PNG resources of the given type name.
  void LoadImageList(const wchar_t* type, Images images) {
    m_type = type;
    m_images = images;
  }
  const Images& GetImages() const { return m_images; }
  const std::wstring& ImageType() const { return m_type; }

 private:
  std::wstring m_type;
  Images m_images;
};
