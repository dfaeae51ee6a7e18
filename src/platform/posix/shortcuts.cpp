// Shell links on posix: a small UTF-8 text file in place of the binary .lnk,
//   ZnShellLink 1
//   Target=<target path>
//   WorkingDirectory=<working folder>
// written whole through a temporary file so that a reader never sees half a
// link. A file that does not start with the first line is not a link.
#include "platform/shortcuts.h"

#include <sstream>

#include "platform/code_pages.h"
#include "platform/last_error.h"
#include "platform/posix/native_paths.h"
#include "platform/posix/locked_file.h"

namespace os {

namespace {

constexpr char kMagicLine[] = "ZnShellLink 1";
constexpr char kTargetPrefix[] = "Target=";
constexpr char kWorkingDirectoryPrefix[] = "WorkingDirectory=";
// ERROR_INVALID_DATA, what a file that is not a link is reported as.
constexpr uint32_t kErrorInvalidData = 13;

bool HasLineBreak(const std::wstring& text) {
  return text.find_first_of(L"\r\n") != std::wstring::npos;
}

std::string WithoutCarriageReturn(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool LoadShellLink(const std::wstring& linkPath, ShellLink& link) {
  std::string bytes;
  if (!posix::ReadLockedFile(posix::ToNativePath(linkPath), bytes)) return false;
  std::istringstream lines(bytes);
  std::string line;
  if (!std::getline(lines, line) || WithoutCarriageReturn(line) != kMagicLine) {
    SetLastError(kErrorInvalidData);
    return false;
  }
  ShellLink loaded;
  bool hasTarget = false;
  // Lines this version does not know are left for newer ones.
  while (std::getline(lines, line)) {
    line = WithoutCarriageReturn(line);
    if (StartsWith(line, kTargetPrefix)) {
      loaded.targetPath = MultiByteToWideChar(kCodePageUtf8, line.substr(sizeof kTargetPrefix - 1));
      hasTarget = true;
    } else if (StartsWith(line, kWorkingDirectoryPrefix)) {
      loaded.workingDirectory =
          MultiByteToWideChar(kCodePageUtf8, line.substr(sizeof kWorkingDirectoryPrefix - 1));
    }
  }
  if (!hasTarget) {
    SetLastError(kErrorInvalidData);
    return false;
  }
  link = std::move(loaded);
  return true;
}

bool SaveShellLink(const std::wstring& linkPath, const ShellLink& link) {
  // Windows paths never hold line breaks; one here would corrupt the format.
  if (HasLineBreak(link.targetPath) || HasLineBreak(link.workingDirectory)) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  const std::string text = std::string(kMagicLine) + "\n" + kTargetPrefix +
                           WideCharToMultiByte(kCodePageUtf8, link.targetPath) + "\n" +
                           kWorkingDirectoryPrefix +
                           WideCharToMultiByte(kCodePageUtf8, link.workingDirectory) + "\n";
  return posix::EditLockedFile(posix::ToNativePath(linkPath),
                               [&](const std::optional<std::string>&) { return text; });
}

}  // namespace os
