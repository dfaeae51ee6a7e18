// The headless event loop: timers by id, the idle notification, the end of a
// modal loop, and message boxes answered without a person.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/environment_variables.h"
#include "support/launcher_test.h"
#include "ui/message_box.h"
#include "ui/toolkit.h"
#include "ui/window.h"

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
    ui::SetTimer(shortLived, 2, 1);
    EXPECT_EQ(Toolkit().TimerCount(), 3u);
  }  // its timers go with it
  EXPECT_EQ(Toolkit().TimerCount(), 1u);
  EXPECT_TRUE(Toolkit().HasTimer(window, 3));
  EXPECT_EQ(ui::RunModalLoop(window), 42);
}

TEST_F(HeadlessUiTest, AQuitRequestedOutsideALoopEndsTheNextLoopAtOnce) {
  RecordingWindow window;
  ui::SetTimer(window, 1, 5);
  ui::PostQuitMessage(0);
  EXPECT_TRUE(Toolkit().QuitPending());
  EXPECT_EQ(ui::RunModalLoop(window), -1);
  EXPECT_TRUE(window.events.empty());
  EXPECT_FALSE(Toolkit().QuitPending());
}

// While a box waits for the player, a windowed toolkit keeps delivering the
// timers and the idle notification; the headless one does so only when asked
// to, and otherwise answers at once.
TEST_F(HeadlessUiTest, TimersAndIdleRunDuringAMessageBoxOnlyWhenTheToolkitPumps) {
  const struct {
    uint32_t pumpMs;
    bool delivered;
  } cases[] = {{0, false}, {200, true}};
  for (const auto& c : cases) {
    UseHeadlessToolkit({c.pumpMs});
    struct BoxWindow : RecordingWindow {
      void OnTimer(uint32_t id) override {
        RecordingWindow::OnTimer(id);
        if (id != 9) return;
        ui::KillTimer(*this, 9);
        const size_t before = events.size();
        const int idleBefore = idle;
        ui::ShowMessageBox(this, L"text", L"caption", ui::MessageBoxButtons::Ok);
        timerTicksDuringBox = static_cast<int>(events.size() - before);
        idleDuringBox = idle - idleBefore;
        ui::PostQuitMessage(0);
      }
      int timerTicksDuringBox = -1;
      int idleDuringBox = -1;
    } window;
    window.endAfterTicks = 1000;
    ui::SetTimer(window, 9, 1);
    ui::SetTimer(window, 1, 10);
    ui::RunModalLoop(window);
    EXPECT_EQ(window.timerTicksDuringBox > 0, c.delivered) << c.pumpMs;
    EXPECT_EQ(window.idleDuringBox > 0, c.delivered) << c.pumpMs;
  }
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
      {nullptr, ui::MessageBoxButtons::OkCancel, ui::kIdOk},
      {"cancel", ui::MessageBoxButtons::OkCancel, ui::kIdCancel},
      {"ok", ui::MessageBoxButtons::YesNo, ui::kIdOk},
      {"bogus", ui::MessageBoxButtons::YesNo, ui::kIdNo},
  };
  for (const auto& c : cases) {
    if (c.answer != nullptr) {
      SetTestEnvironmentVariable("ZN_MESSAGEBOX_ANSWER", c.answer);
    } else {
      UnsetTestEnvironmentVariable("ZN_MESSAGEBOX_ANSWER");
    }
    EXPECT_EQ(ui::ShowMessageBox(nullptr, L"文本", L"标题", c.buttons), c.expected) << (c.answer ? c.answer : "unset");
  }
  UnsetTestEnvironmentVariable("ZN_MESSAGEBOX_ANSWER");
  EXPECT_TRUE(LogHas(L"MessageBox:标题 文本"));
}
