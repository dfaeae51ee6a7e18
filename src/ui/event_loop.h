// The UI thread's event loop: per-window timers by id, the idle notification
// and modal loops. Everything the launcher does on the UI thread runs from here.
#pragma once
#include <cstdint>

#include "ui/window.h"

namespace ui {

// SetTimer: (re)starts timer `id` of the window with the period.
void SetTimer(Window& window, uint32_t id, uint32_t periodMs);
// KillTimer: stops it; a stopped timer delivers nothing more.
void KillTimer(Window& window, uint32_t id);
// Removes every timer of a window that is going away.
void KillAllTimers(Window& window);

// Runs a modal loop for the window until EndModalLoop or PostQuitMessage;
// returns the result given to EndModalLoop, or -1 after a quit request.
int RunModalLoop(Window& window);
// EndDialog: the window's modal loop ends with `result`.
void EndModalLoop(Window& window, int result);
// PostQuitMessage: the running modal loop ends.
void PostQuitMessage(int exitCode);

// The cursor position on the screen.
Point GetCursorPos();
void SetCursorPos(Point point);

}  // namespace ui
