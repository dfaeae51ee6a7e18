// The drive root of a Windows test: the machine's own drives. C: is the
// system drive and D: a second drive that the test environment provides
// (scripts/wine-test-run maps it to a folder on another file system). Each
// test starts from drives that hold only the system's own folders, and
// leaves them so: before and after it, every other entry at the top of drives
// C: and D: is removed, and so is what it added to the desktop, the common
// application data folder and the current user's software keys. Programs
// started from the test drives are ended first, since a running program's
// image cannot be removed. Tests of one program therefore run one after
// another, never side by side (ctest runs the Windows tests serially).
#include "support/temp_drive_root.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <system_error>

#include "platform/special_folders.h"
#include "support/child_process.h"

#include "platform/win32/win32_headers.h"

namespace {

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
  return text;
}

bool IsSystemFolder(const std::filesystem::path& entry) { return IsSystemFolderName(entry.filename().wstring()); }

std::set<std::filesystem::path> Entries(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> entries;
  std::error_code ignored;
  for (auto it = std::filesystem::directory_iterator(folder, ignored); it != std::filesystem::directory_iterator();
       it.increment(ignored)) {
    entries.insert(it->path());
  }
  return entries;
}

// Read-only entries must not stay behind.
void RemoveAll(const std::filesystem::path& entry) {
  std::error_code ignored;
  const auto writable = std::filesystem::perms::owner_write;
  std::filesystem::permissions(entry, writable, std::filesystem::perm_options::add, ignored);
  for (auto it = std::filesystem::recursive_directory_iterator(entry, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), writable, std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(entry, ignored);
}

// Ends every program whose image lies on C: or D: outside the Windows folder.
void EndProgramsOfTheTestDrives() {
  for (const wchar_t* drive : {L"C:\\", L"D:\\"}) {
    for (const pid_t pid : ProcessesWithImageUnder(drive)) KillProcess(pid);
  }
}

void ClearTheDrives() {
  EndProgramsOfTheTestDrives();
  for (const wchar_t* drive : {L"C:\\", L"D:\\"}) {
    for (const auto& entry : Entries(drive)) {
      if (!IsSystemFolder(entry)) RemoveAll(entry);
    }
  }
}

std::vector<std::filesystem::path> SpecialFolders() {
  return {os::SHGetFolderPathW(os::SpecialFolder::Desktop), os::SHGetFolderPathW(os::SpecialFolder::CommonAppData)};
}

std::set<std::wstring> SoftwareKeys() {
  std::set<std::wstring> names;
  HKEY software = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &software) != ERROR_SUCCESS) return names;
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    if (::RegEnumKeyExW(software, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.insert(Lower(name));
  }
  ::RegCloseKey(software);
  return names;
}

}  // namespace

// The folders a Windows system drive has of its own.
bool IsSystemFolderName(const std::wstring& name) {
  static const std::set<std::wstring> kSystem = {L"windows", L"users", L"program files", L"program files (x86)",
                                                 L"programdata"};
  return kSystem.count(Lower(name)) != 0;
}

TempDriveRoot::TempDriveRoot() : m_root(L"C:\\") {
  ClearTheDrives();
  for (const auto& folder : SpecialFolders()) {
    for (const auto& entry : Entries(folder)) m_kept.push_back(entry);
  }
  for (const auto& key : SoftwareKeys()) m_kept.push_back(L"HKCU\\Software\\" + key);
}

TempDriveRoot::~TempDriveRoot() {
  ClearTheDrives();
  const std::set<std::filesystem::path> kept(m_kept.begin(), m_kept.end());
  for (const auto& folder : SpecialFolders()) {
    for (const auto& entry : Entries(folder)) {
      if (kept.count(entry) == 0) RemoveAll(entry);
    }
  }
  for (const auto& key : SoftwareKeys()) {
    if (kept.count(L"HKCU\\Software\\" + key) == 0) ::RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + key).c_str());
  }
}

std::vector<std::wstring> TempDriveRoot::Files() const {
  std::vector<std::wstring> files;
  for (const std::filesystem::path drive : {L"C:\\", L"D:\\"}) {
    for (const std::filesystem::path& top : Entries(drive)) {
      if (IsSystemFolder(top)) continue;
      std::error_code ignored;
      if (!std::filesystem::is_directory(top, ignored)) {
        files.push_back(top.wstring());
        continue;
      }
      for (auto it = std::filesystem::recursive_directory_iterator(top, ignored);
           it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_directory(ignored)) files.push_back(it->path().wstring());
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::filesystem::path TempDriveRoot::Native(const std::wstring& windowsPath) const {
  return std::filesystem::path(windowsPath);
}
