#include "ui/translucent_dialog.h"

#include "ui/event_loop.h"

CTranslucentDialog::CTranslucentDialog(int templateId, int backgroundImageId,
                                       const wchar_t* imageType)
    : templateId_(templateId), backgroundImageId_(backgroundImageId), imageType_(imageType) {}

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
  companion_ = NewCompanionDialog();
  if (companion_) companion_->OnInitDialog();
  SetUpChildControls();
  return true;
}

void CTranslucentDialog::DestroyCompanion() { companion_.reset(); }
