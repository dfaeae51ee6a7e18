#include "config/install_folder.h"

#include <mutex>

namespace {

// Read by download workers through the log, written by start-up and by the
// install-folder move: guarded so a reader never sees a half-assigned string.
std::mutex g_installFolderMutex;
std::wstring g_installFolder = L"C:\\Zarnoth\\";

}  // namespace

std::wstring GetInstallFolder() {
  std::lock_guard<std::mutex> lock(g_installFolderMutex);
  return g_installFolder;
}

void SetInstallFolder(const std::wstring& folder) {
  std::lock_guard<std::mutex> lock(g_installFolderMutex);
  g_installFolder = folder;
}
