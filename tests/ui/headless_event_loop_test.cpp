// The headless event loop: timers by id, the idle notification, the end of a
// modal loop, and message boxes answered without a person.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/launcher_test.h"
#include "ui/event_loop.h"
#include "ui/message_box.h"

namespace {

// Records what the loop delivers and ends the loop after a set number of
// timer-1 ticks.
class RecordingWindow : public ui::Window {
 public:
  void OnTimer(uint32_t id) override {
    events.push_back(id);
    if (id == 1 && ++ticks == endAfterTicks) ui::PostQuitMessage(0);
    if (id == 7) ui::KillTimer(*this, 7);  // a one-shot
  }
  void OnKickIdle() override { ++idle; }

  std::vector<uint32_t> events;
  int ticks = 0;
  int endAfterTicks = 5;
  int idle = 0;
};

int Count(const std::vector<uint32_t>& events, uint32_t id) {
  int n = 0;
  for (uint32_t e : events) n += e == id ? 1 : 0;
  return n;
}

class HeadlessUiTest : public LauncherTest {};

}  // namespace

TEST_F(HeadlessUiTest, TimersFireByPeriodAndStopWhenKilled) {
  RecordingWindow window;
  ui::SetTimer(window, 1, 20);
  ui::SetTimer(window, 2, 45);
  ui::SetTimer(window, 7, 5);
  EXPECT_EQ(ui::RunModalLoop(window), -1);  // ended by the quit request
  EXPECT_EQ(window.ticks, 5);
  EXPECT_EQ(Count(window.events, 7), 1);
  // Timer 2 is slower than timer 1: it fires about twice in five ticks.
  EXPECT_GE(Count(window.events, 2), 1);
  EXPECT_LE(Count(window.events, 2), 3);
  EXPECT_GT(window.idle, 0);
}

TEST_F(HeadlessUiTest, EndModalLoopReturnsItsResultAndDestroyedWindowsGetNoTimers) {
  struct Ending : ui::Window {
    void OnTimer(uint32_t) override { ui::EndModalLoop(*this, 42); }
  } window;
  ui::SetTimer(window, 3, 10);
  {
    RecordingWindow shortLived;
    ui::SetTimer(shortLived, 1, 1);
  }  // its timers go with it
  EXPECT_EQ(ui::RunModalLoop(window), 42);
}

TEST_F(HeadlessUiTest, MessageBoxesAreLoggedAndAnsweredByTheConfiguredAnswer) {
  const struct {
    const char* answer;  // null: unset
    ui::MessageBoxButtons buttons;
    int expected;
  } cases[] = {
      {nullptr, ui::MessageBoxButtons::Ok, ui::kIdOk},
      {nullptr, ui::MessageBoxButtons::YesNo, ui::kIdNo},
      {"yes", ui::MessageBoxButtons::YesNo, ui::kIdYes},
      {"no", ui::MessageBoxButtons::YesNo, ui::kIdNo},
      {"cancel", ui::MessageBoxButtons::Ok, ui::kIdCancel},
      {"ok", ui::MessageBoxButtons::YesNo, ui::kIdOk},
      {"bogus", ui::MessageBoxButtons::YesNo, ui::kIdNo},
  };
  for (const auto& c : cases) {
    if (c.answer != nullptr) {
      ::setenv("ZN_MESSAGEBOX_ANSWER", c.answer, 1);
    } else {
      ::unsetenv("ZN_MESSAGEBOX_ANSWER");
    }
    EXPECT_EQ(ui::MessageBox(nullptr, L"文本", L"标题", c.buttons), c.expected) << (c.answer ? c.answer : "unset");
  }
  ::unsetenv("ZN_MESSAGEBOX_ANSWER");
  EXPECT_TRUE(LogHas(L"MessageBox:标题 文本"));
}
