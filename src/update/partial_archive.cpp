#include "update/partial_archive.h"

#include <algorithm>
#include <cwctype>

std::wstring GameArchiveResumeKey(const std::wstring& gameVersion, const std::wstring& size,
                                  const std::wstring& sha256) {
  std::wstring hash = sha256;
  // The hash is compared without regard to letter case, like the download's.
  std::transform(hash.begin(), hash.end(), hash.begin(), [](wchar_t ch) { return std::towlower(ch); });
  return L"GameVersion=" + gameVersion + L";Size=" + size + L";Sha256=" + hash;
}

bool MayContinuePartialArchive(bool recordRead, const ResumeRecord& record, const std::wstring& archiveName,
                               const std::wstring& key) {
  // The name is compared exactly: the record names the very file it describes.
  return recordRead && !record.validator.empty() && record.file == archiveName && record.key == key;
}
