// File operations that write one log line (with the Windows error number and
// its text) when the system refuses them. They never throw.
#pragma once
#include <string>

// Clears the attributes first, so a read-only file is deleted too.
bool DeleteFileLogged(const std::wstring& path);
// Clears the attributes of `to` first; never replaces an existing `to`.
bool MoveFileLogged(const std::wstring& from, const std::wstring& to);
// Overwrites an existing `to`.
bool CopyFileLogged(const std::wstring& from, const std::wstring& to);
// The C runtime's rename; fails when `to` exists.
bool RenameFileLogged(const std::wstring& from, const std::wstring& to);

// Reads all of `from` and writes it to `to` (created or truncated), bytes
// unchanged; false if either cannot be opened or the copy is incomplete.
bool CopyFileContents(const std::wstring& from, const std::wstring& to);
