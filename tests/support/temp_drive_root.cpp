/*
 * Gives each test a fresh temporary folder as ZN_DRIVE_ROOT. On destruction it restores the
 * variable's earlier value or its absence and deletes the folder. Files maps the folder's files
 * back to Windows paths.
 */
#include "support/temp_drive_root.h"

#include <cwctype>

#include <algorithm>

#include <cstdlib>
#include <unistd.h>

#include "platform/posix/native_paths.h"

TempDriveRoot::TempDriveRoot() {
  // The earlier value is saved so the destructor can put it back.
  if (const char* old = std::getenv("ZN_DRIVE_ROOT")) {
    m_previous = old;
    m_hadPrevious = true;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "zn-drives-XXXXXX").string();
  // mkdtemp replaces the Xs in place, so afterwards the buffer holds the new folder's name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_root = pattern;
  // Drives C: and D: exist on every test machine.
  std::filesystem::create_directories(m_root / "c");
  std::filesystem::create_directories(m_root / "d");
  ::setenv("ZN_DRIVE_ROOT", m_root.c_str(), 1);
}

TempDriveRoot::~TempDriveRoot() {
  if (m_hadPrevious) {
    ::setenv("ZN_DRIVE_ROOT", m_previous.c_str(), 1);
  } else {
    ::unsetenv("ZN_DRIVE_ROOT");
  }
  // Errors are ignored here and in remove_all, so the destructor never throws.
  std::error_code ignored;
  // Read-only entries must not keep the folder alive.
  for (auto it = std::filesystem::recursive_directory_iterator(m_root, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add |
                                     std::filesystem::perm_options::nofollow,
                                 ignored);
  }
  std::filesystem::remove_all(m_root, ignored);
}

bool IsSystemFolderName(const std::wstring&) { return false; }

std::filesystem::path TempDriveRoot::Native(const std::wstring& windowsPath) const {
  return std::filesystem::path(os::posix::ToNativePath(windowsPath));
}

std::vector<std::wstring> TempDriveRoot::Files() const {
  std::vector<std::wstring> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(m_root)) {
    if (item.is_directory()) continue;
    // <root>/c/a/b is C:\a\b.
    std::wstring relative = item.path().lexically_relative(m_root).wstring();
    std::replace(relative.begin(), relative.end(), L'/', L'\\');
    // The drive letter is upper-cased and a colon put after it, so "c\a\b" becomes "C:\a\b".
    relative[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(relative[0])));
    files.push_back(relative.insert(1, L":"));
  }
  // Sorted so the result does not depend on directory order.
  std::sort(files.begin(), files.end());
  return files;
}
