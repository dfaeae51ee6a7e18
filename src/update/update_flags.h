// Process-wide state of the update engine that other parts read. Only the
// engine writes them; the application's end reads the second after the
// window is gone.
#pragma once

// All updates are done; the login may start the game. Cleared when the
// update runs again.
extern bool G_IF_GAME_UPDATE_FINISH;
// False while a new launcher is being downloaded: the installed launcher
// file is then not consistent, the game must not start and the exit must
// complete the hand-over.
extern bool g_bLauncherFileConsistent;
