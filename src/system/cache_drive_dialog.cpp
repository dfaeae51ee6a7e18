/*
 * Models the cache-drive dialog and carries it to a decision. ReadCacheDrives lists the drives,
 * OnInitDialog turns them into a list of fixed drive letters with a selection, and
 * OnSelectionChange keeps the path and free-space texts in step. A chooser, headless or toolkit,
 * reads the initialised model and reports OK or Cancel with an optional letter.
 * RunCacheDriveDialog applies that letter through Select and ends with OnOk, which asks for
 * confirmation before it returns the new folder.
 */
#include "system/cache_drive_dialog.h"

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <utility>

#include "config/log.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "ui/message_box.h"
#include "ui/toolkit.h"

namespace {

// Windows paths compare without regard to case: "d:\Zarnoth\" and
// "D:\Zarnoth\" are the same folder, and moving a folder onto itself would
// lose it.
bool SameFolder(const std::wstring& a, const std::wstring& b) {
  // Both the lengths and every character after towupper must match, so "D:\A\" and "D:\A" count as
  // different folders.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

}  // namespace

std::vector<CacheDrive> ReadCacheDrives() {
  std::vector<CacheDrive> drives;
  for (const std::wstring& root : os::GetLogicalDriveStringsW()) {
    if (root.empty()) continue;
    // Letters are upper-cased so that "d:\" matches the C-to-Z loop of OnInitDialog; an empty root
    // string is skipped.
    drives.push_back({static_cast<wchar_t>(std::towupper(root[0])), os::GetDriveTypeW(root)});
  }
  return drives;
}

CDialogSelectPath::CDialogSelectPath(std::wstring installFolder, std::wstring agentFolder)
    : m_installFolder(std::move(installFolder)), m_agentFolder(std::move(agentFolder)) {}

void CDialogSelectPath::OnInitDialog(const std::vector<CacheDrive>& drives) {
  m_items.clear();
  m_selection.reset();
  // Only the first character is used, compared as it is with the upper-case letters; an empty
  // install folder matches no drive.
  const wchar_t current = m_installFolder.empty() ? 0 : m_installFolder[0];
  std::optional<size_t> remembered;
  // A and B are never offered; the list is in letter order.
  for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
    const CacheDrive* drive = nullptr;
    for (const CacheDrive& candidate : drives) {
      if (candidate.m_letter == letter) drive = &candidate;
    }
    if (drive == nullptr) continue;
    // Taken before the push, so it indexes this drive's item if it is fixed, or else the next
    // fixed drive's item. With C fixed, D removable, E fixed and the install on D, remembered is
    // 1, which is "E".
    if (letter == current) remembered = m_items.size();
    if (drive->m_type == os::kDriveFixed) m_items.push_back(std::wstring(1, letter));
  }
  // The install folder's drive may not be fixed: then the next fixed drive
  // after it is selected, if there is one.
  if (remembered && *remembered < m_items.size()) m_selection = remembered;
  // With no selection the texts are left as they were.
  OnSelectionChange();
}

void CDialogSelectPath::Select(std::optional<size_t> item) {
  // An index beyond the list counts as no selection.
  m_selection = item && *item < m_items.size() ? item : std::nullopt;
  OnSelectionChange();
}

void CDialogSelectPath::OnSelectionChange() {
  if (!m_selection) return;
  const std::wstring& letter = m_items[*m_selection];
  uint64_t freeBytes = 0;
  uint64_t totalBytes = 0;
  // A drive whose free space cannot be read shows no number rather than a wrong one.
  if (os::GetDiskFreeSpaceExW(letter + L":\\", freeBytes, totalBytes)) {
    // Shifting by 20 gives whole MiB, rounded down: 5,000,000,000 free bytes show as 4768MB.
    m_strFreeSpace = L"剩余空间:  " + std::to_wstring(static_cast<uint32_t>(freeBytes >> 20)) + L"MB";
  } else {
    m_strFreeSpace.clear();
  }
  // For letter "D" and agent folder "Zarnoth" the folder shown is "D:\Zarnoth\".
  m_strPath = L"路径: " + letter + L":\\" + m_agentFolder + L"\\";
}

std::wstring CDialogSelectPath::SelectedFolder() const {
  if (!m_selection) return L"";
  return m_items[*m_selection] + L":\\" + m_agentFolder + L"\\";
}

std::optional<std::wstring> CDialogSelectPath::OnOk() const {
  if (!m_selection) return std::nullopt;
  const std::wstring folder = SelectedFolder();
  // Choosing the folder the install already uses moves nothing, and no question is asked.
  if (SameFolder(folder, m_installFolder)) return std::nullopt;
  const std::wstring question = L"\t原路径 " + m_installFolder + L"\n\n\t更换为 " + folder;
  // Cancel (headless: ZN_MESSAGEBOX_ANSWER=cancel) keeps everything where it is.
  if (ui::ShowMessageBox(nullptr, question, kCacheDriveQuestionCaption, ui::MessageBoxButtons::OkCancel) != ui::kIdOk) {
    return std::nullopt;
  }
  return folder;
}

CacheDriveChoice CHeadlessCacheDriveChooser::Choose(const CDialogSelectPath& dialog) {
  std::wstring items;
  // The items are joined by single spaces, as in "C D E".
  for (const std::wstring& item : dialog.Items()) items += (items.empty() ? L"" : L" ") + item;
  WriteLog(std::wstring(L"CacheDriveDialog: ") + kCacheDriveDialogTitle + L" [" + items + L"] selected " +
           (dialog.Selection() ? dialog.Items()[*dialog.Selection()] : L"-") + L" " + dialog.PathText() + L" " +
           dialog.FreeSpaceText());
  const std::optional<std::wstring> answer = os::GetEnvironmentVariableW(L"ZN_CACHE_DRIVE_CHOICE");
  if (!answer) return {};
  if (*answer == L"ok") return {true, std::nullopt};
  // A single letter of either case is upper-cased; RunCacheDriveDialog ignores a letter that is
  // not in the list.
  if (answer->size() == 1 && std::iswalpha(answer->front())) {
    return {true, static_cast<wchar_t>(std::towupper(answer->front()))};
  }
  return {};
}

CacheDriveChoice CToolkitCacheDriveChooser::Choose(const CDialogSelectPath& dialog) {
  ui::ChoiceDialog shown;
  shown.m_title = kCacheDriveDialogTitle;
  shown.m_listLabel = kCacheDriveDialogDriveLabel;
  shown.m_okText = kCacheDriveDialogOk;
  shown.m_cancelText = kCacheDriveDialogCancel;
  shown.m_items = dialog.Items();
  shown.m_selection = dialog.Selection();
  // The path and free-space texts follow the pick, as the dialog computes them.
  shown.m_describe = [&dialog](std::optional<size_t> pick) {
    CDialogSelectPath picked = dialog;
    picked.Select(pick);
    return std::vector<std::wstring>{picked.PathText(), picked.FreeSpaceText()};
  };
  const ui::ChoiceResult result = ui::CurrentToolkit().RunChoiceDialog(nullptr, shown);
  CacheDriveChoice choice;
  choice.m_ok = result.m_ok;
  // Only the item's first character, its drive letter, is kept. An item out of range leaves the
  // letter unset, so RunCacheDriveDialog keeps the model's own selection.
  if (result.m_item && *result.m_item < dialog.Items().size()) choice.m_letter = dialog.Items()[*result.m_item].front();
  return choice;
}

ICacheDriveChooser& ProcessCacheDriveChooser() {
  // Both choosers live for the whole process; which one is returned depends on the toolkit's name
  // at each call.
  static CHeadlessCacheDriveChooser headless;
  static CToolkitCacheDriveChooser windowed;
  if (std::string_view(ui::CurrentToolkit().Name()) == "headless") return headless;
  return windowed;
}

std::optional<std::wstring> RunCacheDriveDialog(ICacheDriveChooser& chooser, const std::wstring& installFolder,
                                                const std::wstring& agentFolder) {
  CDialogSelectPath dialog(installFolder, agentFolder);
  dialog.OnInitDialog(ReadCacheDrives());
  const CacheDriveChoice choice = chooser.Choose(dialog);
  if (!choice.m_ok) return std::nullopt;
  if (choice.m_letter) {
    std::optional<size_t> item;
    for (size_t i = 0; i < dialog.Items().size(); ++i) {
      // Items are single letters, so the chosen letter is compared as a one-character string.
      if (dialog.Items()[i] == std::wstring(1, *choice.m_letter)) item = i;
    }
    // A letter not in the list is no pick: the selection stays.
    if (item) dialog.Select(item);
  }
  // Even after OK, OnOk still puts the confirmation question before a folder is returned.
  return dialog.OnOk();
}
