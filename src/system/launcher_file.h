// The installed launcher file: checking a new one before it is trusted,
// putting it in place in one step, and mending a folder where a start finds
// launch.exe missing or damaged next to its backup.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The verdict on a launcher file and, when it is refused, why (for the log).
struct LauncherCheck {
  bool m_bAccepted = false;
  std::wstring m_strReason;
};

// A launcher file is accepted when it is not empty, has exactly
// `expectedSize` bytes when a size is given, is a program this system can
// start (os::IsRunnableProgramFile) and, when `expectedSha256` is not empty,
// has that SHA-256 (hexadecimal, either letter case).
LauncherCheck CheckNewLauncher(const std::wstring& path, std::optional<int64_t> expectedSize,
                               const std::wstring& expectedSha256);

// The same check against what the launcher version file `versionFile` says
// of the new launcher: its "Size=" (when it is a number) and "Sha256=".
LauncherCheck CheckNewLauncherAgainst(const std::wstring& path, const std::wstring& versionFile);

// Puts `downloaded` in the place of `installed` (both in the install folder):
// a copy of the installed launcher is kept as launch.exe.bak beside it, then
// one replace-existing move (three tries, 100 ms apart) takes the downloaded
// file over `installed`, so that `installed` always names either the old or
// the new program; the backup is removed afterwards. True on success. On
// failure `installed` is untouched, `downloaded` is left for the caller and
// the last error is that of the last move. The caller checks the file first.
bool ReplaceLauncherAtomically(const std::wstring& downloaded, const std::wstring& installed);

// Mends the install folder (its path ends with a backslash) at a start: when
// launch.exe is missing, or is no program this system can start, and the
// backup is a program, the backup takes its place; a backup beside a good
// launch.exe is a leftover and is deleted.
void RestoreLauncherIfMissing(const std::wstring& installFolder);
