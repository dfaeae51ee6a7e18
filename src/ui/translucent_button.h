// An image button of the layered window: one image per look (normal,
// disabled, hover, pressed, selected), chosen from its hover, pressed,
// selected and enabled state.
#pragma once
#include <array>
#include <memory>

#include "ui/drawing.h"
#include "ui/resource_image.h"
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

  // Loads the images of the given resource type; the normal one becomes the
  // current image and gives the button its size. False, with no images at
  // all, when there is no loadable normal image.
  bool LoadStateImages(Images ids, const wchar_t* type, ui::ModuleHandle module = nullptr);
  // The resource ids loaded (all 0 when loading failed).
  Images GetImages() const {
    return {m_ids[kNormal], m_ids[kDisabled], m_ids[kHover], m_ids[kPressed], m_ids[kSelected]};
  }
  // The resource id of the image the button shows now (0: none).
  int CurrentImage() const;
  // A check button toggles its selected look on each click on it.
  void SetCheckStyle(bool check) { m_checkStyle = check; }
  bool IsSelected() const { return m_selected; }

  void Draw(ui::Canvas& canvas) const override;

  void OnMouseMove(ui::Point point) override;
  void OnMouseHover() override;
  void OnMouseLeave() override;
  void OnLButtonDown(ui::Point point) override;
  // Reports the click to the dialog first, then updates the look.
  void OnLButtonUp(ui::Point point) override;

 protected:
  void RefreshState() override;

 private:
  enum Slot { kNormal, kDisabled, kHover, kPressed, kSelected, kSlotCount, kNone = -1 };

  int ChooseSlot() const;
  void FreeImages();

  std::array<int, kSlotCount> m_ids{};
  std::array<std::unique_ptr<ui::Image>, kSlotCount> m_images;
  int m_current = kNone;
  bool m_hover = false;
  bool m_pressed = false;
  bool m_selected = false;
  bool m_tracking = false;
  bool m_checkStyle = false;
};
