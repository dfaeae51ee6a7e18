// The Win32 toolkit's loop: timers by window and id, modal loops and their
// ends, the idle notification, message boxes and the list choice, each
// answered from a timer while the box's own loop runs (which proves that
// timers keep coming while a box is open).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/message_box.h"
#include "ui/toolkit.h"
#include "ui/win32/win32_native_window.h"
#include "ui_win32/win32_test_support.h"

namespace {

// A window that runs a handler for each of its timers and records the
// order of timers ('T') and idle notifications ('I').
class TimedWindow : public ui::Window {
 public:
  // operator[] inserts a zero for any id it reads, so a size check on this map counts ids that
  // were only read as well as ids that ticked.
  std::map<uint32_t, int> m_ticks;
  std::function<void(uint32_t)> m_onTimer;
  // 'T' for each timer and 'I' for each idle notification, in arrival order.
  std::string m_events;

  void OnTimer(uint32_t id) override {
    ++m_ticks[id];
    m_events += 'T';
    // The handler runs after the count and the record, so it sees the current tick included.
    if (m_onTimer) m_onTimer(id);
  }
  void OnKickIdle() override { m_events += 'I'; }
};

HWND FindTopLevel(const wchar_t* windowClass, const std::wstring& title) {
  return ::FindWindowW(windowClass, title.c_str());
}

// Texts longer than 255 characters come back cut short.
std::wstring TextOf(HWND control) {
  wchar_t text[256] = {};
  ::GetWindowTextW(control, text, 256);
  return text;
}

}  // namespace

TEST_F(Win32WindowTest, TimersReachTheirWindowByIdUntilKilledAndEndModalLoopReturnsTheResult) {
  TimedWindow shown;  // timers on its own window
  shown.SetBounds({10, 10, 100, 100});
  shown.CreateNativeWindow(ui::NativeWindowKind::Dialog);
  // Has no native window, so its timers rely on the toolkit lending one.
  TimedWindow unshown;  // no window of its own: the toolkit lends one
  // This handler runs only on shown's ticks. It kills timer 1 on its third tick, and it ends the
  // loop with 7 once unshown has ticked 5 times and shown's timer 2 has ticked 3 times.
  shown.m_onTimer = [&](uint32_t id) {
    if (id == 1 && shown.m_ticks[1] == 3) ui::KillTimer(shown, 1);
    if (unshown.m_ticks[1] >= 5 && shown.m_ticks[2] >= 3) ui::EndModalLoop(shown, 7);
  };
  ui::SetTimer(shown, 1, 10);
  ui::SetTimer(shown, 2, 15);
  ui::SetTimer(unshown, 1, 10);
  EXPECT_EQ(ui::RunModalLoop(shown), 7);
  EXPECT_EQ(shown.m_ticks[1], 3) << "a killed timer stops";
  EXPECT_GE(shown.m_ticks[2], 3);
  EXPECT_GE(unshown.m_ticks[1], 5);
  // The handler reads unshown only at id 1, so a size of 1 shows shown's id 2 never reached
  // unshown.
  EXPECT_EQ(unshown.m_ticks.size(), 1u) << "ids belong to their window";
}

TEST_F(Win32WindowTest, IdleNotificationComesOnceTheQueueIsEmptyAfterEveryTimer) {
  TimedWindow window;
  window.m_onTimer = [&](uint32_t) {
    if (window.m_ticks[1] == 6) ui::EndModalLoop(window, 1);
  };
  ui::SetTimer(window, 1, 20);
  EXPECT_EQ(ui::RunModalLoop(window), 1);
  ASSERT_FALSE(window.m_events.empty());
  EXPECT_EQ(window.m_events.front(), 'I') << "the loop starts idle";
  // Between two timers the loop has been idle at least once.
  EXPECT_EQ(window.m_events.find("TT"), std::string::npos) << window.m_events;
}

TEST_F(Win32WindowTest, QuitRequestEndsTheInnermostLoopOrTheNextOne) {
  TimedWindow early;
  ui::PostQuitMessage(0);
  ui::SetTimer(early, 1, 10);
  // A quit posted before any loop makes the next RunModalLoop return -1 before its timer ever
  // fires.
  EXPECT_EQ(ui::RunModalLoop(early), -1) << "a quit made outside any loop ends the next";
  EXPECT_EQ(early.m_ticks[1], 0);
  // Without this, the timer would go on firing in later loops.
  ui::KillTimer(early, 1);

  TimedWindow outer;
  TimedWindow inner;
  int innerResult = 0;
  // Outer's first tick runs a nested loop on inner, and inner's first tick posts a quit. The quit
  // ends only the inner loop, with -1. Outer keeps ticking and ends itself with 3 on its third
  // tick.
  outer.m_onTimer = [&](uint32_t) {
    if (outer.m_ticks[1] == 1) {
      ui::SetTimer(inner, 1, 10);
      innerResult = ui::RunModalLoop(inner);
      ui::KillTimer(inner, 1);
    } else if (outer.m_ticks[1] == 3) {
      ui::EndModalLoop(outer, 3);
    }
  };
  inner.m_onTimer = [&](uint32_t) { ui::PostQuitMessage(0); };
  ui::SetTimer(outer, 1, 10);
  EXPECT_EQ(ui::RunModalLoop(outer), 3) << "the outer loop goes on";
  EXPECT_EQ(innerResult, -1);
}

TEST_F(Win32WindowTest, MessageBoxesAreSystemBoxesOwnedByTheirWindowAndAnsweredByTheirButtons) {
  TimedWindow owner;
  owner.SetBounds({10, 10, 100, 100});
  owner.CreateNativeWindow(ui::NativeWindowKind::Dialog);
  const struct {
    bool owned;
    ui::MessageBoxButtons buttons;
    int press;       // the button the player presses
    int defaultId;   // the button Enter would press
  } cases[] = {
      {true, ui::MessageBoxButtons::Ok, IDOK, IDOK},
      {false, ui::MessageBoxButtons::OkCancel, IDCANCEL, IDOK},
      {true, ui::MessageBoxButtons::YesNo, IDYES, IDNO},
      {true, ui::MessageBoxButtons::YesNo, IDNO, IDNO},
  };
  for (const auto& c : cases) {
    const std::wstring caption = L"Kordrath " + std::to_wstring(c.press);
    // 1 is neither the owner nor null, so if the box is never found the owner check fails.
    HWND seenOwner = reinterpret_cast<HWND>(1);
    std::wstring seenText;
    bool defaultMarked = false;
    owner.m_onTimer = [&](uint32_t) {
      // The caption carries the pressed button's id, so each case looks for its own box.
      HWND box = FindTopLevel(L"#32770", caption);
      if (box == nullptr) return;
      seenOwner = ::GetWindow(box, GW_OWNER);
      seenText = TextOf(::GetDlgItem(box, 0xFFFF));
      const LONG_PTR style = ::GetWindowLongPtrW(::GetDlgItem(box, c.defaultId), GWL_STYLE);
      // The low four bits of a button's style hold its type; BS_DEFPUSHBUTTON marks the default
      // button.
      defaultMarked = (style & 0x0F) == BS_DEFPUSHBUTTON;
      ::SendMessageW(::GetDlgItem(box, c.press), BM_CLICK, 0, 0);
    };
    ui::SetTimer(owner, 1, 20);
    // The box runs its own loop, and the owner's timer keeps firing inside it; that is how the box
    // gets answered. An unowned case passes nullptr, so the owner seen must be null.
    const int answer = ui::ShowMessageBox(c.owned ? &owner : nullptr, L"正在更新", caption, c.buttons);
    ui::KillTimer(owner, 1);
    EXPECT_EQ(answer, c.press);
    EXPECT_EQ(seenOwner, c.owned ? ui::win32::HandleOf(&owner) : nullptr);
    EXPECT_EQ(seenText, L"正在更新");
    EXPECT_TRUE(defaultMarked) << "button " << c.defaultId << " is the default";
  }
}

TEST_F(Win32WindowTest, ListChoiceIsADialogWhoseTextsFollowThePick) {
  ui::ChoiceDialog shown;
  shown.m_title = L"游戏缓存目录";
  shown.m_listLabel = L"盘        符:";
  shown.m_okText = L"确定";
  shown.m_cancelText = L"取消";
  shown.m_items = {L"C", L"D", L"E"};
  // The first selection is 1, so the texts must first read "picked 1".
  shown.m_selection = 1;
  shown.m_describe = [](std::optional<size_t> pick) {
    return std::vector<std::wstring>{pick ? L"picked " + std::to_wstring(*pick) : L"none", L"second line"};
  };
  const struct {
    int pick;  // what the player picks in the list
    int press;
    bool ok;
  } cases[] = {{2, IDOK, true}, {0, IDCANCEL, false}};
  for (const auto& c : cases) {
    TimedWindow player;
    std::wstring firstText;
    std::wstring textAfterPick;
    std::wstring okText;
    player.m_onTimer = [&](uint32_t) {
      HWND dialog = FindTopLevel(L"#32770", shown.m_title);
      // Works only once: after the pick, later ticks do nothing while the dialog closes.
      if (dialog == nullptr || !textAfterPick.empty()) return;
      firstText = TextOf(::GetDlgItem(dialog, 1027));
      okText = TextOf(::GetDlgItem(dialog, IDOK));
      HWND list = ::GetDlgItem(dialog, 1026);
      ::SendMessageW(list, CB_SETCURSEL, c.pick, 0);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1026, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      textAfterPick = TextOf(::GetDlgItem(dialog, 1027));
      ::SendMessageW(::GetDlgItem(dialog, c.press), BM_CLICK, 0, 0);
    };
    ui::SetTimer(player, 1, 20);
    const ui::ChoiceResult result = ui::CurrentToolkit().RunChoiceDialog(nullptr, shown);
    ui::KillTimer(player, 1);
    EXPECT_EQ(firstText, L"picked 1") << "the texts describe the first selection";
    EXPECT_EQ(textAfterPick, L"picked " + std::to_wstring(c.pick));
    EXPECT_EQ(okText, L"确定");
    EXPECT_EQ(result.m_ok, c.ok);
    // An item comes back only with OK; cancelling gives nullopt even after a pick.
    EXPECT_EQ(result.m_item, c.ok ? std::optional<size_t>(c.pick) : std::nullopt);
  }
}

TEST_F(Win32WindowTest, ScreenMetricsAreTheSystemsAndTheCursorMovesWhereAsked) {
  const ui::Size screen = ui::CurrentToolkit().ScreenSize();
  EXPECT_EQ(screen.width, ::GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(screen.height, ::GetSystemMetrics(SM_CYSCREEN));
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(ui::CurrentToolkit().WorkArea(), (ui::Rect{work.left, work.top, work.right - work.left,
                                                       work.bottom - work.top}));
  ui::CurrentToolkit().SetCursorPos({123, 77});
  // The cursor position is polled rather than read once.
  EXPECT_TRUE(PumpUntil([] { return ui::GetCursorPos().x == 123 && ui::GetCursorPos().y == 77; }));
}
