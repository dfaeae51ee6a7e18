// Writing and reading whole files through the platform layer only, so that
// the file conformance cases run unchanged on every backend.
#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/directory_search.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "support/temp_drive_root.h"
#include "support/wine.h"

namespace windows_files {

inline bool Write(const std::wstring& path, const std::string& bytes) {
  std::FILE* file = os::WFOpen(path, L"wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// The file's bytes, or nothing when it cannot be opened.
inline std::optional<std::string> Read(const std::wstring& path) {
  std::FILE* file = os::WFOpen(path, L"rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// The names a search of `folder` returns, "." and ".." and the system's own
// folders left out.
inline std::vector<std::wstring> Names(const std::wstring& folder) {
  std::vector<std::wstring> names;
  os::FindData data;
  auto search = os::FindFirstFileW(folder + L"\\*", data);
  if (search == nullptr) return names;
  do {
    if (data.name != L"." && data.name != L".." && !IsSystemFolderName(data.name)) names.push_back(data.name);
  } while (os::FindNextFileW(*search, data));
  return names;
}

// The attributes a file reads back after they were set to `set`. Wine keeps
// no archive bit: it reports one on every file, so "normal" reads back as
// archive; Windows gives back what was set.
inline uint32_t FileAttributesReadBack(uint32_t set) {
  if (!RunsUnderWine()) return set;
  return set == os::kFileAttributeNormal ? os::kFileAttributeArchive : set | os::kFileAttributeArchive;
}

// Makes a second drive present. The one backend-specific step: on posix a
// drive is a one-letter folder under the drive root; on Windows the test
// environment provides it (scripts/wine-test-run maps D:), so it must be there.
#ifdef _WIN32
inline void AddDrive(const TempDriveRoot&, char lowerLetter) {
  const std::wstring root = {static_cast<wchar_t>(lowerLetter - 'a' + 'A'), L':', L'\\'};
  if (os::GetDriveTypeW(root) == os::kDriveNoRootDir) {
    throw std::runtime_error("the test environment provides no drive " + std::string(1, lowerLetter) + ":");
  }
}
#else
inline void AddDrive(const TempDriveRoot& drives, char lowerLetter) {
  std::filesystem::create_directories(drives.root() / std::string(1, lowerLetter));
}
#endif

}  // namespace windows_files
