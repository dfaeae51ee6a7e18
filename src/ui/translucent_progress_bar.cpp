#include "ui/translucent_progress_bar.h"

bool CTranslucentProgressBar::SetFillImage(int id, const wchar_t* type, ui::ModuleHandle module) {
  m_fill = ui::LoadResourceImage(id, type, module);
  m_fillId = id;
  AskForRender();
  return m_fill->Width() > 0 && m_fill->Height() > 0;
}

bool CTranslucentProgressBar::SetPos(float fraction) {
  if (!(fraction >= 0.0f && fraction <= 1.0f)) return false;
  m_position = fraction;
  RefreshState();
  return true;
}

const ui::FontSpec& CTranslucentProgressBar::TextFont() {
  static const ui::FontSpec font{L"Arial", 12.0f};
  return font;
}

void CTranslucentProgressBar::Draw(ui::Canvas& canvas) const {
  const ui::RectF box{static_cast<float>(Left()), static_cast<float>(Top()), static_cast<float>(Width()),
                      static_cast<float>(Height())};
  if (m_fill) {
    // The fill is the image's left part, as wide as the position says.
    const float fillWidth = box.width * m_position;
    canvas.DrawImagePart(*m_fill, {0, 0, fillWidth, box.height}, {box.left, box.top});
  }
  // The text is cut to the window text's limit of 260 characters.
  canvas.DrawTextLine(m_text.substr(0, 260), TextFont(), kTextColour, box, ui::TextAlign::Centre);
}
