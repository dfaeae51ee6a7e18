// Checks on zip entry names before anything is written for them.
#pragma once
#include <string>

// False for a name that could leave the destination folder: empty, absolute
// ("\x", "/x"), with a drive letter or any other ':' , or with a component
// made only of dots and spaces ("..", "...", ".. "), which Windows reads as
// a parent folder or the folder itself.
bool IsContainedEntryName(const std::wstring& name);

// True when the stored name denotes a folder: it ends with a separator.
bool IsFolderEntryName(const std::wstring& name);

// The name with every '/' turned into '\'.
std::wstring WithBackslashes(std::wstring path);
