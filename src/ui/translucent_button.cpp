#include "ui/translucent_button.h"

void CTranslucentButton::LoadImageList(const wchar_t* type, Images images) {
  m_type = type;
  m_images = images;
  m_currentImage = images.normal;
  AskForRender();
}

int CTranslucentButton::ChooseImage() const {
  const auto orNormal = [this](int image) { return image != 0 ? image : m_images.normal; };
  // Hover comes before the disabled and selected looks; pressed without hover
  // has no look of its own.
  if (m_hover && m_pressed) return orNormal(m_images.pressed);
  if (m_hover) return orNormal(m_images.hover);
  if (!IsEnabled()) return orNormal(m_images.disabled);
  if (m_selected) return orNormal(m_images.selected);
  return m_images.normal;
}

void CTranslucentButton::RefreshState() {
  const int image = ChooseImage();
  if (image == m_currentImage) return;
  m_currentImage = image;
  AskForRender();
}

void CTranslucentButton::OnMouseMove(ui::Point /*point*/) {
  // The hover and leave notifications follow once the pointer is tracked.
  m_tracking = true;
}

void CTranslucentButton::OnMouseHover() {
  m_hover = true;
  RefreshState();
}

void CTranslucentButton::OnMouseLeave() {
  m_hover = false;
  m_tracking = false;
  RefreshState();
}

void CTranslucentButton::OnLButtonDown(ui::Point /*point*/) {
  m_pressed = true;
  RefreshState();
}

void CTranslucentButton::OnLButtonUp(ui::Point point) {
  ReportClick();
  m_pressed = false;
  const ui::Rect client{0, 0, Width(), Height()};
  if (client.Contains(point)) {
    m_selected = m_checkStyle ? !m_selected : false;
  } else {
    m_hover = false;
  }
  RefreshState();
}
