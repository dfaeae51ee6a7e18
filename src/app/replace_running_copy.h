// Puts the newer installed launcher in place of an outdated copy that the
// player started from elsewhere, so the next start from there runs the new one.
#pragma once
#include <string>

// `ownPath` is the started file, `installedPath` the install folder's
// launch.exe. A running program's file can be moved within its drive but not
// deleted, so it is moved aside to "<installed>.runtemp" and a copy of the
// installed launcher takes its place; when that fails, the desktop shortcut
// to the installed launcher is refreshed instead. A copy of the installed
// launcher that is no program (CheckNewLauncher) never takes its place.
void ReplaceRunningCopy(const std::wstring& ownPath, const std::wstring& installedPath);
