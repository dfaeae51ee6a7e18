#include "archive/extract_archive.h"

#include <unordered_set>

#include "archive/archive_result.h"
#include "archive/entry_name.h"
#include "archive/zip_reader.h"
#include "config/log.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Creates every folder between `destination` and the last component of
// `name`, remembering what exists so each folder costs one call per archive.
void CreateParentFolders(const std::wstring& destination, const std::wstring& name,
                         std::unordered_set<std::wstring>& created) {
  for (size_t at = name.find(L'\\'); at != std::wstring::npos; at = name.find(L'\\', at + 1)) {
    if (at == 0 || name[at - 1] == L'\\') continue;
    const std::wstring folder = destination + name.substr(0, at);
    if (created.insert(folder).second) os::CreateDirectoryW(folder);
  }
}

}  // namespace

int ExtractArchive(const std::wstring& archive, const std::wstring& destination,
                   std::vector<std::wstring>* extractedPaths) {
  if (extractedPaths) extractedPaths->clear();
  ArchiveHandle* handle = OpenArchive(archive);
  if (handle == nullptr) return -1;
  ArchiveEntry count;
  GetArchiveEntry(handle, -1, count);
  os::CreateDirectoryW(destination);
  std::unordered_set<std::wstring> createdFolders;
  int failures = 0;
  for (int index = 0; index < count.index; ++index) {
    ArchiveEntry entry;
    GetArchiveEntry(handle, index, entry);
    const std::wstring fullPath = destination + entry.name;
    if (extractedPaths) extractedPaths->push_back(fullPath);
    const bool isFolder = IsFolderEntryName(entry.name);
    WriteLog((isFolder ? L"目录：" : L"文件：") + fullPath);

    int result = kArchiveBadArguments;
    if (IsContainedEntryName(entry.name) && fullPath.size() < os::kMaxPath) {
      const std::wstring name = WithBackslashes(entry.name);
      CreateParentFolders(destination, name, createdFolders);
      std::wstring target = destination + name;
      if (isFolder) {
        target.pop_back();
        createdFolders.insert(target);
      }
      result = ExtractEntry(handle, index, target,
                            isFolder ? ExtractMode::CreateFolder : ExtractMode::ToFile);
      // Archives made on Windows mark their files read-only; the game must be
      // able to replace them at its next update.
      os::SetFileAttributesW(target, os::kFileAttributeNormal);
    }
    if (result != kArchiveOk) {
      WriteLogF(L"解压缩失败:%d %ls", result, fullPath.c_str());
      ++failures;
    }
  }
  CloseArchive(handle);
  return failures;
}
