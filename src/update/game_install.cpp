#include "update/game_install.h"

#include <algorithm>

#include "archive/extract_archive.h"
#include "config/file_names.h"
#include "config/launcher_files.h"
#include "config/log.h"
#include "download/resume_record.h"
#include "platform/directory_search.h"
#include "platform/drives.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "system/directory_tree.h"
#include "system/logged_file_ops.h"
#include "system/special_paths.h"

namespace {

struct InstallFolders {
  std::wstring install;  // ends with "\"
  std::wstring staging;  // no trailing "\"
  std::wstring aside;
};

InstallFolders FoldersOf(const std::wstring& install) {
  return {install, install + kGameStagingFolder, install + kGameAsideFolder};
}

bool Exists(const std::wstring& path) { return os::PathFileExistsW(path); }

// The names directly inside a folder (files and folders).
std::vector<std::wstring> TopLevelNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  os::FindData entry;
  os::SearchHandle search = os::FindFirstFileW(folder + L"\\*.*", entry);
  if (!search) return names;
  do {
    if (entry.name != L"." && entry.name != L"..") names.push_back(entry.name);
  } while (os::FindNextFileW(*search, entry));
  return names;
}

std::wstring DataFolderOf(const std::wstring& gameExe) {
  const size_t exeAt = gameExe.find(L".exe");
  return (exeAt == std::wstring::npos ? std::wstring() : gameExe.substr(0, exeAt)) + L"_Data";
}

bool IsSharingError(uint32_t error) {
  constexpr uint32_t kErrorLockViolation = 33;
  return error == os::kErrorSharingViolation || error == os::kErrorAccessDenied || error == kErrorLockViolation;
}

// The swap's journal is the folders themselves: a name in the aside folder
// was moved out of the install folder, a name gone from the staging folder
// was moved in.
class GameSwap {
 public:
  GameSwap(const InstallFolders& folders, std::vector<std::wstring> names)
      : m_folders(folders), m_names(std::move(names)) {}

  // Moves the installed names aside and the staged ones in; on a failure
  // every move is undone and the name that could not move is reported.
  bool Run(std::wstring& failedName) {
    if (!Exists(m_folders.aside) && !os::CreateDirectoryW(m_folders.aside)) {
      failedName = m_folders.aside;
      return false;
    }
    for (const std::wstring& name : m_names) {
      const std::wstring installed = m_folders.install + name;
      if (!Exists(installed)) continue;
      os::FaultPoint(os::kFaultInstallAside);
      if (!MoveFileLogged(installed, m_folders.aside + L"\\" + name)) return Fail(name, failedName);
      m_movedAside.push_back(name);
    }
    for (const std::wstring& name : TopLevelNames(m_folders.staging)) {
      os::FaultPoint(os::kFaultInstallIn);
      if (!MoveFileLogged(m_folders.staging + L"\\" + name, m_folders.install + name)) {
        return Fail(name, failedName);
      }
      m_movedIn.push_back(name);
    }
    return true;
  }

 private:
  bool Fail(const std::wstring& name, std::wstring& failedName) {
    const uint32_t error = os::GetLastError();
    for (auto it = m_movedIn.rbegin(); it != m_movedIn.rend(); ++it) {
      MoveFileLogged(m_folders.install + *it, m_folders.staging + L"\\" + *it);
    }
    for (auto it = m_movedAside.rbegin(); it != m_movedAside.rend(); ++it) {
      MoveFileLogged(m_folders.aside + L"\\" + *it, m_folders.install + *it);
    }
    failedName = m_folders.install + name;
    os::SetLastError(error);
    return false;
  }

  const InstallFolders& m_folders;
  std::vector<std::wstring> m_names;
  std::vector<std::wstring> m_movedAside;
  std::vector<std::wstring> m_movedIn;
};

void RemoveWorkFolders(const InstallFolders& folders) {
  if (Exists(folders.staging)) RemoveDirectoryTree(folders.staging);
  if (Exists(folders.aside)) RemoveDirectoryTree(folders.aside);
}

GameInstallResult Result(GameInstallResult::Outcome outcome, std::wstring detail) {
  GameInstallResult result;
  result.outcome = outcome;
  result.detail = std::move(detail);
  return result;
}

GameInstallResult DiskFull(const std::wstring& install, uint64_t needed, uint64_t freeBytes) {
  GameInstallResult result;
  result.outcome = GameInstallResult::Outcome::DiskFull;
  result.drive = install.substr(0, 2);
  result.neededBytes = needed;
  result.freeBytes = freeBytes;
  return result;
}

}  // namespace

GameInstallResult InstallGameArchive(const std::wstring& archive, const std::wstring& install,
                                     const std::wstring& gameExe, const std::wstring& fetchedVersionFile,
                                     std::vector<std::wstring>* extractedPaths, UnpackProgress* progress) {
  using Outcome = GameInstallResult::Outcome;
  const InstallFolders folders = FoldersOf(install);
  RemoveWorkFolders(folders);  // the leftovers of an earlier attempt

  // The staged game needs room beside the installed one until the swap.
  const ArchiveCheck check = CheckGameArchive(archive, gameExe);
  if (!check.IsSound()) return Result(Outcome::Refused, check.m_reason);
  if (progress != nullptr) progress->m_bytesTotal = check.m_totalSize;
  uint64_t freeBytes = 0;
  uint64_t total = 0;
  if (os::GetDiskFreeSpaceExW(install, freeBytes, total) && freeBytes < check.m_totalSize) {
    WriteLogF(L"Not enough room to unpack: %llu needed, %llu free", static_cast<unsigned long long>(check.m_totalSize),
              static_cast<unsigned long long>(freeBytes));
    return DiskFull(install, check.m_totalSize, freeBytes);
  }
  const ExtractResult unpacked = UnpackArchive(archive, folders.staging + L"\\", extractedPaths, progress);
  if (unpacked.m_cancelled || (progress != nullptr && progress->m_cancel.load())) {
    WriteLog(L"Game install cancelled; the installed game stays");
    RemoveWorkFolders(folders);
    return Result(Outcome::Cancelled, std::wstring());
  }
  if (!unpacked.m_opened || unpacked.m_failedEntries != 0) {
    WriteLogF(L"ExtractArchive failed entries:%d", unpacked.m_opened ? unpacked.m_failedEntries : -1);
    RemoveWorkFolders(folders);
    if (unpacked.m_diskFull) {
      os::GetDiskFreeSpaceExW(install, freeBytes, total);
      return DiskFull(install, check.m_totalSize, freeBytes);
    }
    if (unpacked.m_firstSystemError != 0 && IsSharingError(unpacked.m_firstSystemError)) {
      return Result(Outcome::FileInUse, unpacked.m_firstFailedPath);
    }
    return Result(Outcome::Damaged, unpacked.m_opened ? L"entries failed" : L"not a zip archive");
  }
  if (!Exists(folders.staging + L"\\" + gameExe)) {
    WriteLog(L"The archive has no " + gameExe);
    RemoveWorkFolders(folders);
    return Result(Outcome::Damaged, L"no " + gameExe);
  }

  // The installed game's executable and data folder go aside even when the
  // new game does without them, as a fresh install would not have them.
  os::FaultPoint(os::kFaultInstallStaged);
  std::vector<std::wstring> names = TopLevelNames(folders.staging);
  for (const std::wstring& own : {gameExe, DataFolderOf(gameExe)}) {
    if (std::find(names.begin(), names.end(), own) == names.end()) names.push_back(own);
  }
  GameSwap swap(folders, names);
  std::wstring failedName;
  if (!swap.Run(failedName)) {
    const uint32_t error = os::GetLastError();
    WriteLogF(L"Game swap failed at %ls error:%u", failedName.c_str(), error);
    RemoveWorkFolders(folders);
    return Result(IsSharingError(error) ? Outcome::FileInUse : Outcome::Damaged, failedName);
  }
  // The commit: from here on zn.ini names the new game.
  os::FaultPoint(os::kFaultInstallCommit);
  if (!os::MoveFileReplaceW(fetchedVersionFile, install + kGameVersionFile)) {
    WriteLogF(L"MoveFileEx(%ls) error:%u", fetchedVersionFile.c_str(), os::GetLastError());
  }
  os::FaultPoint(os::kFaultInstallCommitted);
  RemoveWorkFolders(folders);
  return Result(Outcome::Installed, std::wstring());
}

bool RecoverInterruptedGameInstall(const std::wstring& install, const std::wstring& fetchedVersionFile) {
  const InstallFolders folders = FoldersOf(install);
  const bool aside = Exists(folders.aside);
  const bool staging = Exists(folders.staging);
  // An update cut short leaves its archive: the one a never-accepted game
  // version file names, or, when the swap had committed, the accepted one.
  const std::wstring namingFile = Exists(fetchedVersionFile) ? fetchedVersionFile
                                  : aside || staging          ? install + kGameVersionFile
                                                              : std::wstring();
  if (!namingFile.empty()) {
    const std::wstring named = ReadIniString(L"VERSION", L"FileName", namingFile);
    const std::wstring archive = install + (named.empty() ? std::wstring(kGameArchiveName) : named);
    // A partial download that its resume record describes is no leftover of
    // an install: the archive's step decides whether it is continued.
    ResumeRecord record;
    const bool partial = ReadResumeRecord(install + kGameArchiveResumeRecord, record) &&
                         record.file == (named.empty() ? std::wstring(kGameArchiveName) : named);
    if ((named.empty() || IsAcceptableServerFileName(named)) && Exists(archive) && !partial) {
      DeleteFileLogged(archive);
    }
  }
  if (!aside && !staging) return false;
  if (aside && Exists(fetchedVersionFile)) {
    // The staged game was complete before anything moved aside: finish the swap.
    WriteLog(L"Finishing an interrupted game install");
    for (const std::wstring& name : TopLevelNames(folders.staging)) {
      const std::wstring installed = install + name;
      const std::wstring movedAside = folders.aside + L"\\" + name;
      if (Exists(installed) && !Exists(movedAside)) MoveFileLogged(installed, movedAside);
      MoveFileLogged(folders.staging + L"\\" + name, installed);
    }
    os::MoveFileReplaceW(fetchedVersionFile, install + kGameVersionFile);
  } else {
    WriteLog(aside ? L"Removing the leftovers of a finished game install"
                   : L"Removing an unfinished game staging folder");
  }
  RemoveWorkFolders(folders);
  return true;
}
