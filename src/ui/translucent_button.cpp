/*
 * Picks and draws one of up to five state images for a button of a layered dialog. LoadStateImages
 * fills the id and image slots and requires a normal image. The mouse handlers change the hover,
 * pressed and selected flags and call RefreshState, which asks ChooseSlot for a slot and requests
 * a render only when it changes. Draw stretches the current slot's image over the button's bounds.
 */
#include "ui/translucent_button.h"

void CTranslucentButton::FreeImages() {
  for (auto& image : m_images) image.reset();
  m_ids.fill(0);
  m_current = kNone;
}

bool CTranslucentButton::LoadStateImages(Images ids, const wchar_t* type, ui::ModuleHandle module) {
  FreeImages();
  // A zero normal id fails, and FreeImages has already left every slot empty with no current
  // image.
  if (ids.normal == 0) return false;
  auto normal = ui::LoadResourceImage(ids.normal, type, module);
  if (normal->Width() == 0 || normal->Height() == 0) return false;
  const int width = normal->Width();
  const int height = normal->Height();
  m_images[kNormal] = std::move(normal);
  m_ids = {ids.normal, ids.disabled, ids.hover, ids.pressed, ids.selected};
  for (int slot = kDisabled; slot < kSlotCount; ++slot) {
    // Optional looks load only for nonzero ids; a failed load is still stored as a 0 x 0 image,
    // which ChooseSlot treats as absent.
    if (m_ids[slot] != 0) m_images[slot] = ui::LoadResourceImage(m_ids[slot], type, module);
  }
  m_current = kNormal;
  // A new size is a new look already; otherwise the new images are.
  const ui::Rect sized{Left(), Top(), width, height};
  if (sized != Bounds()) {
    Place(sized);
  } else {
    AskForRender();
  }
  return true;
}

int CTranslucentButton::CurrentImage() const { return m_current == kNone ? 0 : m_ids[m_current]; }

int CTranslucentButton::ChooseSlot() const {
  if (m_current == kNone) return kNone;
  // For example, hovering with hover id 0 leaves that slot null, so the normal image shows.
  const auto orNormal = [this](Slot slot) {
    const auto& image = m_images[slot];
    return image && image->Width() > 0 ? slot : kNormal;
  };
  // Hover comes before the disabled and selected looks; pressed without hover
  // has no look of its own.
  if (m_hover && m_pressed) return orNormal(kPressed);
  if (m_hover) return orNormal(kHover);
  if (!IsEnabled()) return orNormal(kDisabled);
  if (m_selected) return orNormal(kSelected);
  return kNormal;
}

void CTranslucentButton::RefreshState() {
  const int slot = ChooseSlot();
  // The same slot means the same picture, so no render is requested.
  if (slot == m_current) return;
  m_current = slot;
  AskForRender();
}

void CTranslucentButton::Draw(ui::Canvas& canvas) const {
  if (m_current == kNone) return;
  const ui::Rect& bounds = Bounds();
  canvas.DrawImage(*m_images[m_current], {static_cast<float>(bounds.left), static_cast<float>(bounds.top),
                                          static_cast<float>(bounds.width), static_cast<float>(bounds.height)});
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
    // A release inside toggles a check button and otherwise clears the selection; outside, the
    // pointer has left, so the hover look goes.
    m_selected = m_checkStyle ? !m_selected : false;
  } else {
    m_hover = false;
  }
  RefreshState();
}
