/*
 * Drives the unpacking loop. It reads each entry's directory record, refuses unsafe or overlong
 * names, and creates missing parent folders through a TreeWriter rooted at the destination. Each
 * file is written from prefetched data when a helper inflated it, or read by the writer otherwise.
 * Failures are counted, not fatal. CheckGameArchive walks the same directory without writing,
 * gathering soundness flags and the first reason for damage.
 */
#include "archive/extract_archive.h"

#include <cwctype>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_set>

#include "archive/archive_result.h"
#include "archive/entry_name.h"
#include "archive/entry_prefetch.h"
#include "archive/zip_reader.h"
#include "common/wide_format.h"
#include "config/log.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/paths.h"
#include "platform/tree_writer.h"

namespace {

// Creates every folder between the destination and the last component of
// `name`, remembering what exists so each folder costs one call per archive.
void CreateParentFolders(os::TreeWriter& tree, const std::wstring& name, std::unordered_set<std::wstring>& created) {
  for (size_t at = name.find(L'\\'); at != std::wstring::npos; at = name.find(L'\\', at + 1)) {
    // A separator at the start, or right after another, would name an empty or repeated folder.
    // For "a\b\c.txt" the folders made are "a" and "a\b".
    if (at == 0 || name[at - 1] == L'\\') continue;
    std::wstring folder = name.substr(0, at);
    if (created.insert(folder).second) tree.CreateDirectoryW(folder);
  }
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

void NoteFailure(ExtractResult& result, const std::wstring& fullPath, int code, uint32_t systemError) {
  // The post-increment counts every failure but records path, code and error only for the first
  // one.
  if (result.m_failedEntries++ == 0) {
    result.m_firstFailedPath = fullPath;
    result.m_firstFailureCode = code;
    result.m_firstSystemError = systemError;
  }
  // Disk full is flagged from any failure, not only the first.
  if (systemError == os::kErrorDiskFull) result.m_diskFull = true;
}

}  // namespace

ExtractResult UnpackArchive(const std::wstring& archive, const std::wstring& destination,
                            std::vector<std::wstring>* extractedPaths, UnpackProgress* progress) {
  ExtractResult result;
  if (extractedPaths) extractedPaths->clear();
  ArchiveHandle* handle = OpenArchive(archive);
  // An archive that does not open returns with m_opened false, before the destination is created
  // or anything is logged.
  if (handle == nullptr) return result;
  result.m_opened = true;
  ArchiveEntry count;
  GetArchiveEntry(handle, -1, count);
  os::CreateDirectoryW(destination);
  std::unique_ptr<os::TreeWriter> tree = os::TreeWriter::Open(destination);
  std::unordered_set<std::wstring> createdFolders;
  // The prefetch's helpers read the archive through their own readers. Its destructor at return
  // stops and joins them, also after a cancel.
  EntryPrefetch prefetch(archive, count.index, EntryPrefetch::HelpersFor(std::thread::hardware_concurrency()));
  const LogFileHold logHeld;  // a line for each entry
  for (int index = 0; index < count.index; ++index) {
    if (progress != nullptr && progress->m_cancel.load()) {
      result.m_cancelled = true;
      break;
    }
    os::FaultPoint(os::kFaultUnpackEntry);
    ArchiveEntry entry;
    GetArchiveEntry(handle, index, entry);
    const std::wstring fullPath = destination + entry.name;
    // Every entry's path is recorded, including those refused or failing below.
    if (extractedPaths) extractedPaths->push_back(fullPath);
    const bool isFolder = IsFolderEntryName(entry.name);
    WriteLog((isFolder ? L"目录：" : L"文件：") + fullPath);

    // A refused name or too-long path keeps this code and no system error.
    int code = kArchiveBadArguments;
    uint32_t systemError = os::kErrorSuccess;
    if (IsSafeEntryName(entry.name) && fullPath.size() < os::kMaxPath) {
      std::wstring name = WithBackslashes(entry.name);
      CreateParentFolders(*tree, name, createdFolders);
      if (isFolder) {
        name.pop_back();
        // A folder exists once made (an earlier file's parent, or before
        // the unpacking): that is all a folder entry asks for.
        if (createdFolders.insert(name).second) tree->CreateDirectoryW(name);
        code = kArchiveOk;
      } else {
        // Take is called only for file entries, in rising index order; skipped entries are
        // released by its next call. Null makes ExtractEntryInto read the entry itself.
        std::optional<InflatedEntry> inflated = prefetch.Take(index);
        // Archives made on Windows mark their files read-only; the game must
        // be able to replace them at its next update, so every file ends
        // with normal attributes.
        code = ExtractEntryInto(handle, index, *tree, name, os::kFileAttributeNormal,
                                inflated ? &*inflated : nullptr);
        systemError = GetArchiveSystemError();
      }
    }
    if (code != kArchiveOk) {
      WriteLogF(L"解压缩失败:%d %ls", code, fullPath.c_str());
      NoteFailure(result, fullPath, code, systemError);
    }
    // Failed and refused entries count toward the bytes done too, so the total is reached even
    // when entries fail.
    if (progress != nullptr) progress->m_bytesDone += entry.uncompressedSize;
    os::FaultPoint(os::kFaultUnpackEntryDone);
  }
  CloseArchive(handle);
  return result;
}

int ExtractArchive(const std::wstring& archive, const std::wstring& destination,
                   std::vector<std::wstring>* extractedPaths) {
  const ExtractResult result = UnpackArchive(archive, destination, extractedPaths);
  return result.m_opened ? result.m_failedEntries : -1;
}

ArchiveCheck CheckGameArchive(const std::wstring& archive, const std::wstring& gameExeName) {
  ArchiveCheck check;
  ArchiveHandle* handle = OpenArchive(archive);
  if (handle == nullptr) {
    // A cannot-open result reports the Windows error. Any other result means the file opened but
    // was not read as a zip.
    check.m_reason = GetArchiveLastError() == kArchiveCannotOpen
                         ? FormatWide(L"cannot be opened (error %u)", os::GetLastError())
                         : FormatWide(L"not a zip archive (%d)", GetArchiveLastError());
    return check;
  }
  check.m_opens = check.m_entriesReadable = check.m_namesSafe = true;
  ArchiveEntry count;
  GetArchiveEntry(handle, -1, count);
  check.m_entryCount = count.index;
  for (int index = 0; index < count.index; ++index) {
    ArchiveEntry entry;
    if (const int read = GetArchiveEntry(handle, index, entry); read != kArchiveOk) {
      // The reason is set only while no earlier entry has failed either check, so it describes the
      // first problem.
      if (check.m_entriesReadable && check.m_namesSafe) {
        check.m_reason = FormatWide(L"entry %d unreadable (%d): %ls", index, read, entry.name.c_str());
      }
      check.m_entriesReadable = false;
      continue;
    }
    check.m_totalSize += entry.uncompressedSize;
    if (!IsSafeEntryName(entry.name)) {
      if (check.m_entriesReadable && check.m_namesSafe) {
        check.m_reason = L"unsafe entry name: " + entry.name;
      }
      check.m_namesSafe = false;
    } else if (!IsFolderEntryName(entry.name) && EqualIgnoringCase(entry.name, gameExeName) &&
               (entry.attributes & os::kFileAttributeDirectory) == 0) {
      check.m_hasGameExe = true;
    }
  }
  CloseArchive(handle);
  // A missing executable becomes the reason only when no earlier problem set one.
  if (check.m_reason.empty() && !check.m_hasGameExe) {
    check.m_reason = check.m_entryCount == 0 ? std::wstring(L"no entries")
                                             : L"no " + gameExeName + L" at the top level";
  }
  return check;
}
