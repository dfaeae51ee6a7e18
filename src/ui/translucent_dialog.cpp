#include "ui/translucent_dialog.h"

#include "ui/event_loop.h"

CTranslucentDialog::CTranslucentDialog(int templateId, int backgroundImageId,
                                       const wchar_t* imageType)
    : m_templateId(templateId), m_backgroundImageId(backgroundImageId), m_imageType(imageType) {}

CTranslucentDialog::~CTranslucentDialog() = default;

int CTranslucentDialog::DoModal() {
  if (!OnInitDialog()) return -1;
  Show();
  const int result = ui::RunModalLoop(*this);
  Hide();
  return result;
}

void CTranslucentDialog::EndDialog(int result) { ui::EndModalLoop(*this, result); }

bool CTranslucentDialog::OnInitDialog() {
  m_companion = NewCompanionDialog();
  if (m_companion) m_companion->OnInitDialog();
  SetUpChildControls();
  return true;
}

void CTranslucentDialog::DestroyCompanion() { m_companion.reset(); }
