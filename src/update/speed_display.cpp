// Timer 2: the download speed and the remaining time, once a second.
#include "config/message_table.h"
#include "download/download_list.h"
#include "update/demo_translucent_dlg.h"
#include "update/speed_texts.h"
#include "web/demo_standard_dlg.h"

void CDemoTranslucentDlg::UpdateSpeedDisplay() {
  CDownloadList* downloads = CDownloadList::getSingletonPtr();
  // Without a task the labels keep their last texts.
  if (downloads == nullptr || downloads->IsEmpty()) return;
  // One tick's count fits 32 bits at any speed a player's line reaches.
  const auto bytes = static_cast<uint32_t>(downloads->TakeAllReceivedBytes());
  const std::wstring remaining =
      bytes == 0 ? std::wstring() : FormatRemainingTimeText(downloads->GetAllRemainingBytes(), bytes);
  CDemoStandardDlg* companion = StandardDialog();
  if (companion == nullptr) return;
  companion->Label(kIdLabelStatus).SetText(GetMessage(17) + FormatSpeedText(bytes));
  companion->Label(kIdLabelRemaining).SetText(remaining);
}
