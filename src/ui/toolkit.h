// The seam between the launcher's windows and a user-interface toolkit: the
// event loop with its timers and idle notification, modal loops, message
// boxes, the system's windows and browsers, screen metrics and the cursor.
// Exactly one toolkit serves a process; the factory (toolkit_factory.cpp)
// picks it at the first use.
//
// The loop's contract, which every backend keeps:
// - All calls and all deliveries happen on the UI thread.
// - Each pass of a modal loop delivers the timers that are due (earliest
//   first), then the idle notification (Window::OnKickIdle) to the window of
//   the innermost modal loop. A handler may start or stop timers or end loops;
//   a timer stopped by an earlier handler of the same pass is not delivered.
// - While a message box is open, windowed toolkits keep delivering timers and
//   may deliver the idle notification, so handlers must be safe to re-enter.
//   The headless toolkit answers boxes at once and delivers nothing meanwhile,
//   unless it is made to pump during boxes (HeadlessOptions), as tests do to
//   check that re-entry is safe.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/choice_dialog.h"
#include "ui/geometry.h"
#include "ui/message_box.h"
#include "ui/native_window.h"

namespace ui {

class Window;
class WebBrowser;
class BrowserEvents;

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // "headless", "gtk", "win32".
  virtual const char* Name() const = 0;

  // (Re)starts timer `id` of the window with the period; stops one; stops all
  // of a window that is going away.
  virtual void SetTimer(Window& window, uint32_t id, uint32_t periodMs) = 0;
  virtual void KillTimer(Window& window, uint32_t id) = 0;
  virtual void KillAllTimers(Window& window) = 0;

  // Runs a modal loop for the window until EndModalLoop or PostQuitMessage;
  // returns the result given to EndModalLoop, or -1 after a quit request.
  virtual int RunModalLoop(Window& window) = 0;
  virtual void EndModalLoop(Window& window, int result) = 0;
  // Ends the innermost running modal loop.
  virtual void PostQuitMessage(int exitCode) = 0;

  virtual int ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                             MessageBoxButtons buttons) = 0;

  // A modal list choice (ui/choice_dialog.h). The headless toolkit shows
  // nothing and answers Cancel; whoever needs a headless answer asks elsewhere.
  virtual ChoiceResult RunChoiceDialog(Window* owner, const ChoiceDialog& dialog) = 0;
  // The system's window for a launcher window, and a browser hosted in a
  // window that reports its events to `events`.
  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(Window& window, NativeWindowKind kind) = 0;
  virtual std::unique_ptr<WebBrowser> CreateBrowser(Window& host, BrowserEvents& events) = 0;

  // The primary screen and its work area (the screen without task bars).
  virtual Size ScreenSize() const = 0;
  virtual Rect WorkArea() const = 0;
  // The cursor's position on the screen.
  virtual Point CursorPos() const = 0;
  virtual void SetCursorPos(Point point) = 0;
};

// The process's toolkit, created by the factory on first use.
Toolkit& CurrentToolkit();
// The toolkit if one exists already (windows that go away after it must not create one).
Toolkit* ExistingToolkit();

// Shorthands for the current toolkit's loop, as the windows use them.
void SetTimer(Window& window, uint32_t id, uint32_t periodMs);
void KillTimer(Window& window, uint32_t id);
int RunModalLoop(Window& window);
void EndModalLoop(Window& window, int result);
void PostQuitMessage(int exitCode);
Point GetCursorPos();

}  // namespace ui
