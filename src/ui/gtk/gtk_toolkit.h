// The GTK 3 toolkit: the launcher's windows on a Linux desktop. Timers are
// GLib timeouts; a modal loop runs GLib's main context and delivers the idle
// notification after each pass; message boxes are GTK dialogs.
#pragma once
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ui/modal_loops.h"
#include "ui/toolkit.h"

namespace ui::gtk {

class GtkToolkit : public Toolkit {
 public:
  GtkToolkit();
  ~GtkToolkit() override;

  const char* Name() const override { return "gtk"; }
  void SetTimer(Window& window, uint32_t id, uint32_t periodMs) override;
  void KillTimer(Window& window, uint32_t id) override;
  void KillAllTimers(Window& window) override;
  int RunModalLoop(Window& window) override;
  void EndModalLoop(Window& window, int result) override;
  void PostQuitMessage(int exitCode) override;
  int ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                     MessageBoxButtons buttons) override;
  ChoiceResult RunChoiceDialog(Window* owner, const ChoiceDialog& dialog) override;
  std::unique_ptr<NativeWindow> CreateNativeWindow(Window& window, NativeWindowKind kind) override;
  std::unique_ptr<WebBrowser> CreateBrowser(Window& host, BrowserEvents& events) override;
  Size ScreenSize() const override;
  Rect WorkArea() const override;
  Point CursorPos() const override;
  void SetCursorPos(Point point) override;

  // A timer's source fired (GLib's callback).
  void DeliverTimer(Window* window, uint32_t id);

 private:
  using TimerKey = std::pair<Window*, uint32_t>;

  std::map<TimerKey, guint> m_timers;
  ModalLoops m_modalLoops;
};

// Null when GTK cannot open the display.
std::unique_ptr<Toolkit> CreateToolkit();

}  // namespace ui::gtk
