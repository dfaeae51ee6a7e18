// Timer 2: the speed and the remaining time of the download or of the
// game's unpacking, once a second.
#include <algorithm>
#include <cstdint>

#include "config/message_table.h"
#include "download/download_list.h"
#include "update/demo_translucent_dlg.h"
#include "update/speed_texts.h"
#include "web/demo_standard_dlg.h"

void CDemoTranslucentDlg::UpdateSpeedDisplay() {
  // The game's unpacking is shown by the same rules as a download: the bytes
  // of this tick, and the time the rest takes at that rate.
  uint64_t bytesThisTick = 0;
  uint64_t bytesRemaining = 0;
  if (!m_engine.TakeUnpackProgress(bytesThisTick, bytesRemaining)) {
    CDownloadList* downloads = CDownloadList::getSingletonPtr();
    // Without a task the labels keep their last texts.
    if (downloads == nullptr || downloads->IsEmpty()) return;
    bytesThisTick = downloads->TakeAllReceivedBytes();
    bytesRemaining = downloads->GetAllRemainingBytes();
  }
  // One tick's count fits 32 bits at any speed a player's line or disk reaches.
  const auto bytes = static_cast<uint32_t>(std::min<uint64_t>(bytesThisTick, UINT32_MAX));
  const std::wstring remaining = bytes == 0 ? std::wstring() : FormatRemainingTimeText(bytesRemaining, bytes);
  CDemoStandardDlg* companion = StandardDialog();
  if (companion == nullptr) return;
  companion->Label(kIdLabelStatus).SetText(GetMessage(17) + FormatSpeedText(bytes));
  companion->Label(kIdLabelRemaining).SetText(remaining);
}
