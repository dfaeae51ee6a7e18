// The headless toolkit: nothing is shown, but timers, the idle notification
// and modal loops run exactly as a window's would, on the calling (UI) thread.
// Message boxes are reported and answered at once; browsers record what they
// are asked to do and load nothing.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ui/modal_loops.h"
#include "ui/toolkit.h"

namespace ui::headless {

struct HeadlessOptions {
  // While a message box is "open", run the loop for this long first, as a
  // windowed toolkit does while the player reads the box (0: answer at once).
  uint32_t pumpDuringMessageBoxesMs = 0;
};

class HeadlessToolkit : public Toolkit {
 public:
  explicit HeadlessToolkit(HeadlessOptions options) : m_options(options) {}

  const char* Name() const override { return "headless"; }
  void SetTimer(Window& window, uint32_t id, uint32_t periodMs) override;
  void KillTimer(Window& window, uint32_t id) override;
  void KillAllTimers(Window& window) override;
  int RunModalLoop(Window& window) override;
  void EndModalLoop(Window& window, int result) override;
  // Outside any modal loop the request waits for the next loop, which then
  // ends at once (as a posted quit message does).
  void PostQuitMessage(int exitCode) override;
  int ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                     MessageBoxButtons buttons) override;
  ChoiceResult RunChoiceDialog(Window* /*owner*/, const ChoiceDialog& /*dialog*/) override { return {}; }
  std::unique_ptr<NativeWindow> CreateNativeWindow(Window& window, NativeWindowKind kind) override;
  std::unique_ptr<WebBrowser> CreateBrowser(Window& host, BrowserEvents& events) override;
  Size ScreenSize() const override;
  Rect WorkArea() const override;
  Point CursorPos() const override { return m_cursor; }
  void SetCursorPos(Point point) override { m_cursor = point; }

  // What tests observe: whether a window's timer runs, how many timers run,
  // and whether a quit request waits for the next loop.
  bool HasTimer(const Window& window, uint32_t id) const;
  size_t TimerCount() const { return m_timers.size(); }
  bool QuitPending() const { return m_modalLoops.QuitPending(); }

 private:
  struct Timer {
    uint32_t periodMs = 0;
    uint64_t dueMs = 0;
  };

  uint64_t NowMs();
  void RunOnePass(const ModalLoops::Loop& loop);
  uint64_t WaitUntilNextTimer();
  void PumpWhileBoxIsOpen();

  HeadlessOptions m_options;
  std::map<std::pair<Window*, uint32_t>, Timer> m_timers;
  ModalLoops m_modalLoops;
  Point m_cursor;
  bool m_clockStarted = false;
  uint32_t m_lastTick = 0;
  uint64_t m_elapsedMs = 0;
};

std::unique_ptr<Toolkit> CreateToolkit(HeadlessOptions options = {});

}  // namespace ui::headless
