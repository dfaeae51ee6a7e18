// An image button of the layered window: one image per look (normal,
// disabled, hover, pressed, selected), chosen from its hover, pressed,
// selected and enabled state.
#pragma once
#include <string>

#include "ui/translucent_wnd.h"

class CTranslucentButton : public CTranslucentWnd {
 public:
  // Resource ids of the images; 0 means none (the normal image stands in).
  struct Images {
    int normal = 0;
    int disabled = 0;
    int hover = 0;
    int pressed = 0;
    int selected = 0;
  };

  using CTranslucentWnd::CTranslucentWnd;

  // The images are PNG resources of the given type name; the normal one
  // becomes the current image.
  void LoadImageList(const wchar_t* type, Images images);
  const Images& GetImages() const { return m_images; }
  const std::wstring& ImageType() const { return m_type; }
  // The image the button shows now (0 before images are loaded).
  int CurrentImage() const { return m_currentImage; }
  // A check button toggles its selected look on each click on it.
  void SetCheckStyle(bool check) { m_checkStyle = check; }
  bool IsSelected() const { return m_selected; }

  void OnMouseMove(ui::Point point) override;
  void OnMouseHover() override;
  void OnMouseLeave() override;
  void OnLButtonDown(ui::Point point) override;
  // Reports the click to the dialog first, then updates the look.
  void OnLButtonUp(ui::Point point) override;

 protected:
  void RefreshState() override;

 private:
  int ChooseImage() const;

  std::wstring m_type;
  Images m_images;
  int m_currentImage = 0;
  bool m_hover = false;
  bool m_pressed = false;
  bool m_selected = false;
  bool m_tracking = false;
  bool m_checkStyle = false;
};
