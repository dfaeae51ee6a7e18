// The launcher's desktop shortcut, "<desktop>\<name>.lnk".
#pragma once
#include <string>

// Points the shortcut `name` at `target` (working folder: target's folder);
// an existing shortcut that already points there is left as it is. Does
// nothing and returns false for the QQ hall edition (agent 8).
bool CreateDesktopShortcut(const std::wstring& target, const std::wstring& name);
// Deletes the shortcut `name` (not logged); false for a null name.
bool DeleteDesktopShortcut(const wchar_t* name);
