// Checks on zip entry names before anything is written for them.
#pragma once
#include <string>

// True for a name the archive may write under its destination. Its
// components, split at '/' and '\', are plain Windows file names (not empty,
// not "." or "..", no ':' or other character Windows refuses, no trailing dot
// or blank, no device name), so the name can neither climb out of the
// destination nor land anywhere else than where it says; only a folder
// entry's one trailing separator is allowed. The first component is none of
// the launcher's own files: the destination is the install folder or a
// staging folder whose top level is moved into it, so an entry there must
// never replace launch.exe, a version file, the settings or the log.
bool IsSafeEntryName(const std::wstring& name);

// True when the stored name denotes a folder: it ends with a separator.
bool IsFolderEntryName(const std::wstring& name);

// The name with every '/' turned into '\'.
std::wstring WithBackslashes(std::wstring path);
