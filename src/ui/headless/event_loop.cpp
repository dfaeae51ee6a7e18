// The headless event loop: nothing is drawn, but timers and the idle
// notification run exactly as in a window's modal loop, on the calling (UI)
// thread.
#include "ui/event_loop.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/termination_request.h"

namespace ui {

namespace {

struct Timer {
  uint32_t periodMs = 0;
  uint64_t dueMs = 0;
};

struct ModalLoop {
  Window* window = nullptr;
  bool ended = false;
  int result = 0;
};

// The longest the loop sleeps when no timer is due soon, so it stays responsive.
constexpr uint64_t kMaxWaitMs = 50;

std::map<std::pair<Window*, uint32_t>, Timer> g_timers;
std::vector<ModalLoop*> g_modalLoops;  // innermost last
Point g_cursor;

// Milliseconds since the first call, from the wrapping 32-bit tick count.
uint64_t NowMs() {
  static uint32_t last = os::GetTickCount();
  static uint64_t elapsed = 0;
  const uint32_t tick = os::GetTickCount();
  elapsed += static_cast<uint32_t>(tick - last);
  last = tick;
  return elapsed;
}

bool CurrentLoopEnded(const ModalLoop& loop) { return loop.ended; }

// Delivers every timer that is due now, earliest first. A handler may start,
// stop or end anything, so each timer is looked up again before it fires.
void FireDueTimers(const ModalLoop& loop) {
  const uint64_t now = NowMs();
  std::vector<std::pair<uint64_t, std::pair<Window*, uint32_t>>> due;
  for (const auto& [key, timer] : g_timers) {
    if (timer.dueMs <= now) due.push_back({timer.dueMs, key});
  }
  std::sort(due.begin(), due.end());
  for (const auto& [when, key] : due) {
    const auto it = g_timers.find(key);
    if (it == g_timers.end() || it->second.dueMs != when) continue;
    it->second.dueMs = now + it->second.periodMs;
    key.first->OnTimer(key.second);
    if (CurrentLoopEnded(loop)) return;
  }
}

uint64_t WaitUntilNextTimer() {
  const uint64_t now = NowMs();
  uint64_t wait = kMaxWaitMs;
  for (const auto& [key, timer] : g_timers) {
    wait = std::min(wait, timer.dueMs > now ? timer.dueMs - now : 0);
  }
  return wait;
}

}  // namespace

void SetTimer(Window& window, uint32_t id, uint32_t periodMs) {
  g_timers[{&window, id}] = Timer{periodMs, NowMs() + periodMs};
}

void KillTimer(Window& window, uint32_t id) { g_timers.erase({&window, id}); }

void KillAllTimers(Window& window) {
  for (auto it = g_timers.begin(); it != g_timers.end();) {
    it = it->first.first == &window ? g_timers.erase(it) : std::next(it);
  }
}

int RunModalLoop(Window& window) {
  ModalLoop loop;
  loop.window = &window;
  g_modalLoops.push_back(&loop);
  while (!loop.ended) {
    // Without a window to close, a termination request stands for the close box.
    if (os::TakeTerminationRequest()) {
      window.OnCloseRequest();
      if (loop.ended) break;
    }
    FireDueTimers(loop);
    if (loop.ended) break;
    // The queue is empty now: the modal window gets its idle notification.
    window.OnKickIdle();
    if (loop.ended) break;
    const uint64_t wait = WaitUntilNextTimer();
    if (wait > 0) os::Sleep(static_cast<uint32_t>(wait));
  }
  g_modalLoops.pop_back();
  return loop.result;
}

void EndModalLoop(Window& window, int result) {
  for (ModalLoop* loop : g_modalLoops) {
    if (loop->window == &window && !loop->ended) {
      loop->ended = true;
      loop->result = result;
    }
  }
}

void PostQuitMessage(int /*exitCode*/) {
  if (g_modalLoops.empty()) return;
  ModalLoop* innermost = g_modalLoops.back();
  if (!innermost->ended) {
    innermost->ended = true;
    innermost->result = -1;
  }
}

Point GetCursorPos() { return g_cursor; }
void SetCursorPos(Point point) { g_cursor = point; }

}  // namespace ui
