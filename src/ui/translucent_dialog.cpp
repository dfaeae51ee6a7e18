#include "ui/translucent_dialog.h"

#include "ui/toolkit.h"

CTranslucentDialog::CTranslucentDialog(int templateId, int backgroundImageId,
                                       const wchar_t* imageType)
    : m_templateId(templateId), m_backgroundImageId(backgroundImageId), m_imageType(imageType) {}

CTranslucentDialog::~CTranslucentDialog() = default;

int CTranslucentDialog::DoModal() {
  CreateNativeWindow(ui::NativeWindowKind::LayeredDialog);
  if (!OnInitDialog()) return -1;
  Show();
  const int result = ui::RunModalLoop(*this);
  Hide();
  return result;
}

void CTranslucentDialog::EndDialog(int result) { ui::EndModalLoop(*this, result); }

bool CTranslucentDialog::OnInitDialog() {
  m_companion = NewCompanionDialog();
  if (m_companion) {
    if (Native() != nullptr) m_companion->CreateNativeWindow(ui::NativeWindowKind::Companion);
    m_companion->OnInitDialog();
  }
  SetUpChildControls();
  return true;
}

void CTranslucentDialog::DestroyCompanion() { m_companion.reset(); }

void CTranslucentDialog::AddTranslucentWnd(CTranslucentWnd* control) {
  control->SetListeners(this, this);
  m_controls.push_back(control);
  RequestRender(control);
}

void CTranslucentDialog::RequestRender(CTranslucentWnd* /*sender*/) {
  // The drawing of frames joins here; until then a request is only counted.
  ++m_renderRequests;
}

CTranslucentWnd* CTranslucentDialog::ControlAt(ui::Point point) const {
  // Later registrations are drawn on top, so they are hit first.
  for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
    if ((*it)->IsVisible() && (*it)->Bounds().Contains(point)) return *it;
  }
  return nullptr;
}

ui::Point CTranslucentDialog::Relative(const CTranslucentWnd& control, ui::Point point) {
  return {point.x - control.Left(), point.y - control.Top()};
}

void CTranslucentDialog::OnMouseMove(ui::Point point) {
  CTranslucentWnd* control = ControlAt(point);
  if (control != m_underPointer) {
    if (m_underPointer != nullptr) m_underPointer->OnMouseLeave();
    m_underPointer = control;
    if (control != nullptr) {
      control->OnMouseMove(Relative(*control, point));
      control->OnMouseHover();
    }
    return;
  }
  if (control != nullptr) control->OnMouseMove(Relative(*control, point));
}

void CTranslucentDialog::OnMouseLeave() {
  if (m_underPointer != nullptr) m_underPointer->OnMouseLeave();
  m_underPointer = nullptr;
}

void CTranslucentDialog::OnLButtonDown(ui::Point point) {
  m_pressed = ControlAt(point);
  if (m_pressed != nullptr) m_pressed->OnLButtonDown(Relative(*m_pressed, point));
}

void CTranslucentDialog::OnLButtonUp(ui::Point point) {
  // The control that took the press gets the release, wherever it happens.
  CTranslucentWnd* control = m_pressed != nullptr ? m_pressed : ControlAt(point);
  m_pressed = nullptr;
  if (control != nullptr) control->OnLButtonUp(Relative(*control, point));
}
