/*
 * Checks a downloaded launcher and swaps it in for the installed one. CheckNewLauncher refuses a
 * file that cannot be read, is empty, differs from an announced size, is not a runnable program or
 * has a different SHA-256, and gives the reason as text. CheckNewLauncherAgainst reads the size
 * and hash from a version file's VERSION section. ReplaceLauncherAtomically keeps a backup copy
 * beside the installed launcher during the move and removes it afterwards.
 * RestoreLauncherIfMissing uses a leftover backup when the installed launcher is missing or not
 * runnable, and otherwise deletes it.
 */
#include "system/launcher_file.h"

#include <cstdio>
#include <cwctype>

#include "common/path_parts.h"
#include "common/wide_format.h"
#include "config/file_names.h"
#include "config/launcher_files.h"
#include "config/log.h"
#include "platform/clock.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "platform/hashing.h"
#include "platform/last_error.h"
#include "platform/program_image.h"
#include "system/special_paths.h"
#include "system/system_error.h"

namespace {

std::wstring Lower(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towlower(ch));
  return text;
}

// The SHA-256 of a whole file in lower-case hexadecimal; empty when it cannot be read.
std::wstring FileSha256(const std::wstring& path) {
  std::FILE* file = os::WFOpen(path, L"rb");
  if (file == nullptr) return std::wstring();
  os::Sha256Hash hash;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) hash.Update(chunk, got);
  // fread returns 0 both at the end and on an error. ferror tells the two apart, so a read error
  // gives an empty result rather than the hash of part of the file.
  const bool complete = std::ferror(file) == 0;
  std::fclose(file);
  return complete ? os::ToLowerHex(hash.Final()) : std::wstring();
}

LauncherCheck Refused(std::wstring reason) { return LauncherCheck{false, std::move(reason)}; }

// One log line for a refused file operation, keeping the caller's last error.
void LogFailure(const wchar_t* operation, const std::wstring& from, const std::wstring& to) {
  // The code is saved before logging and set again afterwards, so the caller still sees the failed
  // operation's error.
  const uint32_t code = os::GetLastError();
  WriteLogF(L"%ls(%ls, %ls) error:%u %ls", operation, from.c_str(), to.c_str(), code,
            FormatSystemError(code).c_str());
  os::SetLastError(code);
}

// Removes a file whatever its attributes; the last error is left as it was.
void RemoveQuietly(const std::wstring& path) {
  const uint32_t code = os::GetLastError();
  os::SetFileAttributesW(path, os::kFileAttributeNormal);
  os::DeleteFileW(path);
  os::SetLastError(code);
}

}  // namespace

LauncherCheck CheckNewLauncher(const std::wstring& path, std::optional<int64_t> expectedSize,
                               const std::wstring& expectedSha256) {
  const int64_t size = os::GetFileSize(path);
  // A negative size means GetFileSize failed, and its last error goes into the reason.
  if (size < 0) return Refused(FormatWide(L"cannot be read (error %u)", os::GetLastError()));
  if (size == 0) return Refused(L"empty");
  // With no announced size, any non-zero length is accepted.
  if (expectedSize && size != *expectedSize) {
    return Refused(FormatWide(L"%lld bytes, %lld announced", static_cast<long long>(size),
                              static_cast<long long>(*expectedSize)));
  }
  std::wstring why;
  if (!os::IsRunnableProgramFile(path, &why)) {
    return Refused(FormatWide(L"not a program (error %u): %ls", os::GetLastError(), why.c_str()));
  }
  // An empty expected hash skips the check. The expected text is lower-cased because FileSha256
  // gives lower-case hex, so an upper-case "AB12..." still matches.
  if (!expectedSha256.empty()) {
    const std::wstring actual = FileSha256(path);
    if (actual != Lower(expectedSha256)) {
      // A file that cannot be read is reported as "unreadable" rather than as an empty hash.
      return Refused(L"SHA-256 " + (actual.empty() ? L"unreadable" : actual) + L", expected " + expectedSha256);
    }
  }
  return LauncherCheck{true, std::wstring()};
}

bool ReplaceLauncherAtomically(const std::wstring& downloaded, const std::wstring& installed) {
  const std::wstring backup = FolderOfPath(installed) + kLauncherBackupName;
  const uint32_t attributes = os::GetFileAttributesW(installed);
  const bool readOnly = attributes != os::kInvalidFileAttributes && (attributes & os::kFileAttributeReadonly) != 0;
  // A copy, not a move: launch.exe itself stays where it is until it is replaced.
  if (attributes != os::kInvalidFileAttributes) {
    // Any older backup is removed first, whatever its attributes.
    RemoveQuietly(backup);
    if (os::CopyFileW(installed, backup, false)) {
      WriteLog(L"Launcher backup " + backup);
    } else {
      // The move below needs no backup to be safe; it only loses the spare.
      LogFailure(L"CopyFile", installed, backup);
    }
    // A read-only launch.exe is still ours to replace.
    if (readOnly) os::SetFileAttributesW(installed, attributes & ~os::kFileAttributeReadonly);
  }
  os::FaultPoint(os::kFaultLauncherBackedUp);

  bool moved = false;
  // Up to three attempts, with a 100 ms pause before the second and third; each failure is logged.
  for (int attempt = 1; attempt <= 3 && !moved; ++attempt) {
    if (attempt > 1) os::Sleep(100);
    moved = os::MoveFileExW(downloaded, installed, os::kMoveFileReplaceExisting);
    if (!moved) LogFailure(L"MoveFileEx", downloaded, installed);
  }
  if (moved) {
    os::FaultPoint(os::kFaultLauncherReplaced);
    WriteLog(L"Launcher replaced " + installed);
  } else if (readOnly) {
    const uint32_t code = os::GetLastError();
    os::SetFileAttributesW(installed, attributes);
    os::SetLastError(code);
  }
  // The backup is removed whether the move succeeded or not.
  RemoveQuietly(backup);
  return moved;
}

void RestoreLauncherIfMissing(const std::wstring& installFolder) {
  const std::wstring installed = installFolder + kLauncherExeName;
  const std::wstring backup = installFolder + kLauncherBackupName;
  if (!os::PathFileExistsW(backup)) return;
  std::wstring why;
  const bool present = os::PathFileExistsW(installed);
  // A runnable installed launcher makes the backup stale: it is deleted and nothing else changes.
  if (present && os::IsRunnableProgramFile(installed)) {
    WriteLog(L"Launcher backup left over, deleted " + backup);
    RemoveQuietly(backup);
    return;
  }
  // A backup that is not itself a program is left in place and only logged.
  if (!os::IsRunnableProgramFile(backup, &why)) {
    WriteLog(L"Launcher backup " + backup + L" is not a program: " + why);
    return;
  }
  // The damaged file's attributes are cleared so that a read-only one can still be replaced.
  if (present) os::SetFileAttributesW(installed, os::kFileAttributeNormal);
  if (os::MoveFileExW(backup, installed, os::kMoveFileReplaceExisting)) {
    WriteLog(L"Launcher restored from " + backup + (present ? L" (the installed one was damaged)" : L""));
  } else {
    LogFailure(L"MoveFileEx", backup, installed);
  }
}

LauncherCheck CheckNewLauncherAgainst(const std::wstring& path, const std::wstring& versionFile) {
  const std::wstring sizeText = ReadIniString(L"VERSION", L"Size", versionFile);
  std::optional<int64_t> size;
  // Only 1 to 18 decimal digits are taken, which keeps std::stoll within int64_t. "12345" gives
  // 12345, while "12a", "-5" or 19 digits leave the size unannounced.
  if (!sizeText.empty() && sizeText.size() <= 18 &&
      sizeText.find_first_not_of(L"0123456789") == std::wstring::npos) {
    size = std::stoll(sizeText);
  }
  // An empty Sha256 value skips the hash check in CheckNewLauncher.
  return CheckNewLauncher(path, size, ReadIniString(L"VERSION", L"Sha256", versionFile));
}
