// Which names a server may give the launcher for a file of its install
// folder. A version file's FileName and every entry of the game archive are
// written into the install folder, so they must be plain file names that
// Windows would keep as they are, and must never name one of the launcher's
// own files (or the game's install could replace or delete the launcher).
#pragma once
#include <string>

// The install folder's working names of a game install: the archive is
// unpacked into the staging folder, the installed game is moved aside while
// the staged one takes its place.
inline constexpr const wchar_t* kGameStagingFolder = L"znStaging";
inline constexpr const wchar_t* kGameAsideFolder = L"znAside";
// Beside a partial game archive: what continuing its download needs (the
// archive's name, address and version, the server's validator).
inline constexpr const wchar_t* kGameArchiveResumeRecord = L"znArchive.resume";
// The installed launcher's backup while a new one replaces it.
inline constexpr const wchar_t* kLauncherBackupName = L"launch.exe.bak";

// One name without any folder: not empty, not "." or "..", no separator, no
// drive, no character a Windows name cannot hold (control characters and
// < > : " / \ | ? *), no trailing dot or blank (Windows drops them, so the
// name would be another), no device name (CON, NUL, COM1, ...), at most 255
// characters.
bool IsPlainFileName(const std::wstring& name);

// The launcher's own files, compared without regard to letter case:
// launch.exe and its window copies (launchBin*.exe), its backup and the
// ".temp"/".runtemp" names of a replacement, znTemp.exe, the version files
// and their temporary copies, the settings, agent and log files, and the
// game install's staging and aside folders.
bool IsLauncherOwnFile(const std::wstring& name);

// A FileName a version file may give: plain and not one of our own.
bool IsAcceptableServerFileName(const std::wstring& name);
