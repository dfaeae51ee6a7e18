// Drives over a Linux file system: every one-letter folder under the drive
// root is a fixed drive, and Z: is the Linux root.
#include "platform/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "platform/last_error.h"
#include "platform/posix/native_paths.h"
#include "platform/posix/windows_errors.h"

namespace os {

namespace {

// A drive exists when its letter's folder under the drive root is a directory. stat follows links,
// so a link to a folder counts too.
bool DriveFolderExists(char lowerLetter) {
  const std::string folder = posix::DriveRoot() + "/" + lowerLetter;
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The lower-case letter of "X:", "X:\" or "X:/", or 0 for anything else.
char DriveLetterOfRoot(const std::wstring& root) {
  // Example: "c:\" and "C:/" give 'c'; "C:x", "CD:" and "C" give 0.
  if (root.size() < 2 || root.size() > 3 || root[1] != L':') return 0;
  if (root.size() == 3 && root[2] != L'\\' && root[2] != L'/') return 0;
  const wchar_t letter = root[0];
  if (letter >= L'A' && letter <= L'Z') return static_cast<char>(letter - L'A' + 'a');
  if (letter >= L'a' && letter <= L'z') return static_cast<char>(letter);
  return 0;
}

}  // namespace

std::vector<std::wstring> GetLogicalDriveStringsW() {
  std::vector<std::wstring> drives;
  // The loop stops before 'z' because Z: is always added separately as the Linux root, whether or
  // not a 'z' folder exists.
  for (char letter = 'a'; letter < 'z'; ++letter) {
    if (DriveFolderExists(letter)) {
      drives.push_back(std::wstring{static_cast<wchar_t>(letter - 'a' + L'A'), L':', L'\\'});
    }
  }
  drives.emplace_back(L"Z:\\");
  return drives;
}

uint32_t GetDriveTypeW(const std::wstring& root) {
  const char letter = DriveLetterOfRoot(root);
  // Z: counts as fixed without any check; other letters need their folder.
  if (letter == 0) return kDriveNoRootDir;
  if (letter == 'z' || DriveFolderExists(letter)) return kDriveFixed;
  return kDriveNoRootDir;
}

bool GetDiskFreeSpaceExW(const std::wstring& path, uint64_t& freeBytesForCaller, uint64_t& totalBytes) {
  const std::string native = posix::ToNativePath(path);
  struct stat info {};
  // Any stat failure is reported as a missing path, whatever errno says.
  if (::stat(native.c_str(), &info) != 0) return posix::Fail(kErrorPathNotFound);
  if (!S_ISDIR(info.st_mode)) return posix::Fail(kErrorDirectory);
  struct statvfs volume {};
  if (::statvfs(native.c_str(), &volume) != 0) {
    return posix::FailWithErrno(errno, native, kErrorAlreadyExists);
  }
  // f_bavail counts only the blocks open to unprivileged users. Example: 1000 available blocks of
  // 4096 bytes give 4,096,000 free bytes.
  freeBytesForCaller = static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
  totalBytes = static_cast<uint64_t>(volume.f_blocks) * volume.f_frsize;
  return true;
}

}  // namespace os
