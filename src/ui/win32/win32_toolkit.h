// The Win32 toolkit: the launcher's windows on Windows. Timers are the
// system's window timers, a modal loop is a message loop that sends the idle
// notification whenever a pass leaves the queue empty, message boxes are
// MessageBoxW, and browsers are the system's web browser control.
#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ui/modal_loops.h"
#include "ui/toolkit.h"
#include "ui/win32/win32_headers.h"
#include "ui/win32/win32_toolkit_factory.h"

namespace ui::win32 {

class Win32WebBrowser;

class Win32Toolkit : public Toolkit {
 public:
  Win32Toolkit();
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  // The toolkit that serves the window procedures (one per process).
  static Win32Toolkit* Active();

  const char* Name() const override { return "win32"; }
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

  // A window's WM_TIMER: the launcher window whose timer it is gets it.
  void DeliverTimer(HWND hwnd, UINT_PTR nativeId);
  // Browsers see their keys before the windows do (their accelerators and
  // the host's key filter).
  void AddBrowser(Win32WebBrowser* browser);
  void RemoveBrowser(Win32WebBrowser* browser);

 private:
  struct TimerSlot {
    HWND hwnd = nullptr;
    UINT_PTR nativeId = 0;
  };
  using TimerKey = std::pair<Window*, uint32_t>;

  // Wakes a loop waiting in GetMessageW so that it sees an ended loop.
  void Wake() const;
  bool PreTranslate(MSG& message);

  HWND m_messageWindow = nullptr;
  bool m_oleStarted = false;
  std::map<TimerKey, TimerSlot> m_timers;
  std::map<std::pair<HWND, UINT_PTR>, TimerKey> m_timersByHandle;
  UINT_PTR m_nextSpareId = 1;
  ModalLoops m_modalLoops;
  std::vector<Win32WebBrowser*> m_browsers;
};

}  // namespace ui::win32
