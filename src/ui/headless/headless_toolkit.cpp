#include "ui/headless/headless_toolkit.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/termination_request.h"
#include "ui/headless/recording_browser.h"
#include "ui/window.h"

namespace ui::headless {

namespace {

// The screen a headless process pretends to have.
constexpr Size kScreen{1920, 1080};
constexpr Rect kWorkArea{0, 0, 1920, 1040};
// The longest the loop sleeps when no timer is due soon, so it stays responsive.
constexpr uint64_t kMaxWaitMs = 50;

class HeadlessNativeWindow : public NativeWindow {
 public:
  void SetTitle(const std::wstring&) override {}
  void SetVisible(bool) override {}
  void Minimize() override {}
  void SetBounds(const Rect&) override {}
  // Nothing is shown; the dialog keeps its last frame for whoever looks.
  void PresentFrame(const Frame&) override {}
};

int ConfiguredAnswer(MessageBoxButtons buttons) {
  const int fallback = buttons == MessageBoxButtons::YesNo ? kIdNo : kIdOk;
  const std::optional<std::wstring> answer = os::GetEnvironmentVariableW(L"ZN_MESSAGEBOX_ANSWER");
  if (!answer) return fallback;
  if (*answer == L"ok") return kIdOk;
  if (*answer == L"cancel") return kIdCancel;
  if (*answer == L"yes") return kIdYes;
  if (*answer == L"no") return kIdNo;
  return fallback;
}

}  // namespace

void HeadlessToolkit::SetTimer(Window& window, uint32_t id, uint32_t periodMs) {
  m_timers[{&window, id}] = Timer{periodMs, NowMs() + periodMs};
}

void HeadlessToolkit::KillTimer(Window& window, uint32_t id) { m_timers.erase({&window, id}); }

void HeadlessToolkit::KillAllTimers(Window& window) {
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    it = it->first.first == &window ? m_timers.erase(it) : std::next(it);
  }
}

bool HeadlessToolkit::HasTimer(const Window& window, uint32_t id) const {
  // Only looked up, never called through.
  return m_timers.count({const_cast<Window*>(&window), id}) != 0;
}

int HeadlessToolkit::RunModalLoop(Window& window) {
  ModalLoops::Loop loop;
  m_modalLoops.Enter(loop, window);
  while (!loop.ended) {
    // Without a window to close, a termination request stands for the close box.
    if (os::TakeTerminationRequest()) {
      window.OnCloseRequest();
      if (loop.ended) break;
    }
    RunOnePass(loop);
    if (loop.ended) break;
    const uint64_t wait = WaitUntilNextTimer();
    if (wait > 0) os::Sleep(static_cast<uint32_t>(wait));
  }
  m_modalLoops.Leave();
  return loop.result;
}

void HeadlessToolkit::EndModalLoop(Window& window, int result) { m_modalLoops.End(window, result); }

void HeadlessToolkit::PostQuitMessage(int /*exitCode*/) { m_modalLoops.Quit(); }

int HeadlessToolkit::ShowMessageBox(Window* /*owner*/, const std::wstring& text,
                                    const std::wstring& caption, MessageBoxButtons buttons) {
  ReportMessageBox(text, caption);
  if (m_options.pumpDuringMessageBoxesMs > 0) PumpWhileBoxIsOpen();
  return ConfiguredAnswer(buttons);
}

std::unique_ptr<NativeWindow> HeadlessToolkit::CreateNativeWindow(Window&, NativeWindowKind) {
  return std::make_unique<HeadlessNativeWindow>();
}

std::unique_ptr<WebBrowser> HeadlessToolkit::CreateBrowser(Window&, BrowserEvents&) {
  return std::make_unique<RecordingBrowser>();
}

Size HeadlessToolkit::ScreenSize() const { return kScreen; }
Rect HeadlessToolkit::WorkArea() const { return kWorkArea; }

// Milliseconds since the first call, from the wrapping 32-bit tick count.
uint64_t HeadlessToolkit::NowMs() {
  const uint32_t tick = os::GetTickCount();
  if (!m_clockStarted) {
    m_lastTick = tick;
    m_clockStarted = true;
  }
  m_elapsedMs += static_cast<uint32_t>(tick - m_lastTick);
  m_lastTick = tick;
  return m_elapsedMs;
}

// The due timers, earliest first, then the idle notification. A handler may
// start, stop or end anything, so each timer is looked up again before it fires.
void HeadlessToolkit::RunOnePass(const ModalLoops::Loop& loop) {
  const uint64_t now = NowMs();
  std::vector<std::pair<uint64_t, std::pair<Window*, uint32_t>>> due;
  for (const auto& [key, timer] : m_timers) {
    if (timer.dueMs <= now) due.push_back({timer.dueMs, key});
  }
  std::sort(due.begin(), due.end());
  for (const auto& [when, key] : due) {
    const auto it = m_timers.find(key);
    if (it == m_timers.end() || it->second.dueMs != when) continue;
    it->second.dueMs = now + it->second.periodMs;
    key.first->OnTimer(key.second);
    if (loop.ended) return;
  }
  // The queue is empty now: the modal window gets its idle notification.
  loop.window->OnKickIdle();
}

uint64_t HeadlessToolkit::WaitUntilNextTimer() {
  const uint64_t now = NowMs();
  uint64_t wait = kMaxWaitMs;
  for (const auto& [key, timer] : m_timers) {
    wait = std::min(wait, timer.dueMs > now ? timer.dueMs - now : 0);
  }
  return wait;
}

// As a windowed toolkit does while a box waits for the player: the loop of
// the innermost modal window goes on until the box is "dismissed".
void HeadlessToolkit::PumpWhileBoxIsOpen() {
  if (m_modalLoops.Empty()) return;
  const ModalLoops::Loop& loop = m_modalLoops.Innermost();
  const uint64_t until = NowMs() + m_options.pumpDuringMessageBoxesMs;
  while (!loop.ended && NowMs() < until) {
    RunOnePass(loop);
    if (loop.ended) break;
    os::Sleep(static_cast<uint32_t>(std::min<uint64_t>(WaitUntilNextTimer() + 1, 10)));
  }
}

std::unique_ptr<Toolkit> CreateToolkit(HeadlessOptions options) {
  return std::make_unique<HeadlessToolkit>(options);
}

}  // namespace ui::headless
