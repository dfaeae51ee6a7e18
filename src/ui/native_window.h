// The toolkit's side of a window: what the system shows for it. A Window
// keeps its own state (caption, visibility, place) and passes each change to
// its native window, so a backend never needs to read the launcher's objects.
#pragma once
#include <string>

#include "ui/drawing.h"
#include "ui/geometry.h"

namespace ui {

// What a native window is for; a backend creates each kind its own way.
enum class NativeWindowKind {
  LayeredDialog,  // borderless, per-pixel alpha, drawn by the launcher
  Companion,      // laid over a layered dialog, see-through by a colour key
  Dialog,         // an ordinary top-level dialog (the server list)
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void SetTitle(const std::wstring& title) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void Minimize() = 0;
  // Moves and sizes the window (screen coordinates).
  virtual void SetBounds(const Rect& bounds) = 0;
  // Shows a rendered frame as the window's whole look (layered dialogs only).
  virtual void PresentFrame(const Frame& frame) = 0;
};

}  // namespace ui
