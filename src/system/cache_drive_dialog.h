// The cache-drive dialog: the player picks another fixed drive for the install
// folder (the folder under the drive is always the agent's folder name). The
// dialog is a model here; whoever shows it (a toolkit's real dialog, or the
// headless one, which answers from the environment) hands back the player's
// choice through ICacheDriveChooser.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Its template's texts.
inline constexpr wchar_t kCacheDriveDialogTitle[] = L"游戏缓存目录";
inline constexpr wchar_t kCacheDriveDialogOk[] = L"确定";
inline constexpr wchar_t kCacheDriveDialogCancel[] = L"取消";
inline constexpr wchar_t kCacheDriveDialogDriveLabel[] = L"盘        符:";
// The caption of the question before a move.
inline constexpr wchar_t kCacheDriveQuestionCaption[] = L"更换路径";

// One drive present: its letter ('A' to 'Z') and its GetDriveTypeW type.
struct CacheDrive {
  wchar_t m_letter = 0;
  uint32_t m_type = 0;
};

// The drives present, with their types, as the platform reports them.
std::vector<CacheDrive> ReadCacheDrives();

class CDialogSelectPath {
 public:
  // `installFolder` ends with a backslash and starts with its drive letter.
  CDialogSelectPath(std::wstring installFolder, std::wstring agentFolder);

  // Fills the list with the fixed drives C to Z, selects the install
  // folder's drive when it is among them (exact letter) and fills the texts.
  void OnInitDialog(const std::vector<CacheDrive>& drives);
  // The player picks an item (nullopt: none); the texts follow.
  void Select(std::optional<size_t> item);
  void OnSelectionChange();
  // OK: the folder to move the install folder to, once the player has said
  // yes to the question; nullopt when nothing is to move.
  std::optional<std::wstring> OnOk() const;

  // Each item is a drive letter alone ("C").
  const std::vector<std::wstring>& Items() const { return m_items; }
  std::optional<size_t> Selection() const { return m_selection; }
  const std::wstring& PathText() const { return m_strPath; }
  const std::wstring& FreeSpaceText() const { return m_strFreeSpace; }
  const std::wstring& InstallFolder() const { return m_installFolder; }
  // The folder on the selected drive ("D:\Zarnoth\"); empty with no selection.
  std::wstring SelectedFolder() const;

 private:
  std::wstring m_installFolder;
  std::wstring m_agentFolder;
  std::vector<std::wstring> m_items;
  std::optional<size_t> m_selection;
  std::wstring m_strPath;
  std::wstring m_strFreeSpace;
};

// What the player did with the dialog: OK (after picking `m_letter`, or
// keeping the selection when it is not set) or Cancel.
struct CacheDriveChoice {
  bool m_ok = false;
  std::optional<wchar_t> m_letter;
};

// Shows the dialog (already initialised) and waits for the player.
class ICacheDriveChooser {
 public:
  virtual ~ICacheDriveChooser() = default;
  virtual CacheDriveChoice Choose(const CDialogSelectPath& dialog) = 0;
};

// The headless dialog: writes what it shows to the log and answers with
// ZN_CACHE_DRIVE_CHOICE: "ok" keeps the selection, a drive letter ("D")
// picks that drive, and anything else or nothing is Cancel.
class CHeadlessCacheDriveChooser : public ICacheDriveChooser {
 public:
  CacheDriveChoice Choose(const CDialogSelectPath& dialog) override;
};

// The dialog shown by the toolkit's list choice (a windowed toolkit's real dialog).
class CToolkitCacheDriveChooser : public ICacheDriveChooser {
 public:
  CacheDriveChoice Choose(const CDialogSelectPath& dialog) override;
};

// The chooser the launcher's window uses: the toolkit's dialog, or the
// headless one when the launcher shows no windows.
ICacheDriveChooser& ProcessCacheDriveChooser();

// Runs the dialog over the drives present: the folder the player chose and
// confirmed, or nullopt when nothing is to move.
std::optional<std::wstring> RunCacheDriveDialog(ICacheDriveChooser& chooser, const std::wstring& installFolder,
                                                const std::wstring& agentFolder);
