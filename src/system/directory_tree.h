// Whole folder trees: moving their files, removing them, creating missing levels.
#pragma once
#include <string>

// Moves every file of `from`'s tree to the same place under `to`, creating
// the folders; the emptied source folders stay. False if `from` cannot be searched.
bool MoveDirectoryTree(const std::wstring& from, const std::wstring& to);
// Moves the whole tree of `from` under `to`, or nothing: when any file cannot
// be moved (a file of that name exists there, a copy across drives fails, the
// disk is full), every file already moved goes back, the folders created for
// them are removed again, and the result is false. `from` itself stays.
bool MoveDirectoryTreeCompletely(const std::wstring& from, const std::wstring& to);
// Deletes the tree and the folder itself, clearing read-only attributes on
// the way; links to folders are removed without touching what they point to.
void RemoveDirectoryTree(const std::wstring& path);
// Creates every missing level of `path`.
bool MakeDirectories(const std::wstring& path);
// Creates every missing level above the last component of `path`; always true.
bool MakeParentDirectories(const std::wstring& path);
