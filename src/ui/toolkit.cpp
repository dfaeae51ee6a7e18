/*
 * Holds the process's one toolkit in a function-local static, which CurrentToolkit creates lazily
 * through the factory, and forwards the shorthand calls to it. ExistingToolkit never creates one,
 * and tests swap it with ReplaceToolkitForTest.
 */
#include "ui/toolkit.h"

#include "ui/toolkit_factory.h"
#include "ui/toolkit_test_seam.h"

namespace ui {

namespace {

std::unique_ptr<Toolkit>& Installed() {
  static std::unique_ptr<Toolkit> toolkit;
  return toolkit;
}

}  // namespace

Toolkit& CurrentToolkit() {
  std::unique_ptr<Toolkit>& toolkit = Installed();
  // The first caller picks the backend; later calls reuse it until a test replaces it.
  if (!toolkit) toolkit = CreateToolkit();
  return *toolkit;
}

Toolkit* ExistingToolkit() { return Installed().get(); }

std::unique_ptr<Toolkit> ReplaceToolkitForTest(std::unique_ptr<Toolkit> toolkit) {
  // Moving out hands back the old toolkit whole; installing null makes the next CurrentToolkit
  // call build a fresh one from the factory.
  std::unique_ptr<Toolkit> previous = std::move(Installed());
  Installed() = std::move(toolkit);
  return previous;
}

void SetTimer(Window& window, uint32_t id, uint32_t periodMs) {
  CurrentToolkit().SetTimer(window, id, periodMs);
}
void KillTimer(Window& window, uint32_t id) { CurrentToolkit().KillTimer(window, id); }
int RunModalLoop(Window& window) { return CurrentToolkit().RunModalLoop(window); }
void EndModalLoop(Window& window, int result) { CurrentToolkit().EndModalLoop(window, result); }
void PostQuitMessage(int exitCode) { CurrentToolkit().PostQuitMessage(exitCode); }
Point GetCursorPos() { return CurrentToolkit().CursorPos(); }

int ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                   MessageBoxButtons buttons) {
  return CurrentToolkit().ShowMessageBox(owner, text, caption, buttons);
}

}  // namespace ui
