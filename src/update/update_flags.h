// Process-wide state of the update engine that other parts read.
#pragma once
#include <string>

// All updates are done; the login may start the game. Cleared when the
// update runs again.
extern bool G_IF_GAME_UPDATE_FINISH;
// False while a new launcher is being downloaded: the installed launcher
// file is then not consistent, the game must not start and the exit must
// complete the hand-over.
extern bool g_bLauncherFileConsistent;
// The game archive's file name, "zn.zip" until a game version file names another.
extern std::wstring g_strArchiveName;
