// The layered window and its companion on a real display under Wine (run
// under xvfb with a compositor): where the window opens, what the screen
// shows through it, the companion's colour key, labels and place, the mouse,
// and close requests.
#include <algorithm>
#include <memory>
#include <vector>

#include "ui/standard_dialog.h"
#include "ui/toolkit.h"
#include "ui/translucent_static.h"
#include "ui/win32/win32_native_window.h"
#include "ui_win32/win32_test_support.h"

namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0x0000FFu;

// A launcher window over which a companion lies, kept in place as the
// translucent dialog keeps its own; it records what reaches it.
class LayeredWindow : public ui::Window {
 public:
  std::unique_ptr<CStandardDialog> m_companion;
  std::vector<ui::Point> m_moves;
  std::vector<ui::Point> m_presses;
  std::vector<ui::Point> m_releases;
  int m_leaves = 0;
  int m_closeRequests = 0;
  bool m_takePresses = true;

  void OnBoundsChanged() override {
    if (m_companion) m_companion->SetBounds(Bounds());
  }
  void OnMouseMove(ui::Point point) override { m_moves.push_back(point); }
  void OnMouseLeave() override { ++m_leaves; }
  bool OnLButtonDown(ui::Point point) override {
    m_presses.push_back(point);
    return m_takePresses;
  }
  void OnLButtonUp(ui::Point point) override { m_releases.push_back(point); }
  void OnCloseRequest() override { ++m_closeRequests; }
};

HWND Handle(const ui::Window& window) { return ui::win32::HandleOf(&window); }

ui::Point FramedCentre(const ui::Rect& work, ui::Size size) {
  // The captioned template's frame, measured by the system for the style
  // the dialog had before it lost its caption.
  RECT framed{0, 0, size.width, size.height};
  ::AdjustWindowRectEx(&framed, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, FALSE,
                       WS_EX_APPWINDOW);
  return {work.left + (work.width - (framed.right - framed.left)) / 2,
          work.top + (work.height - (framed.bottom - framed.top)) / 2};
}

}  // namespace

TEST_F(Win32WindowTest, LayeredWindowOpensCentredWithItsFrameSizeAndShowsWhatLiesBehindItsClearPixels) {
  const ui::Rect work = ui::CurrentToolkit().WorkArea();
  SolidWindow desktop(work, kBlue);
  LayeredWindow window;
  window.SetBounds({work.left + (work.width - 300) / 2, work.top + (work.height - 200) / 2, 300, 200});
  window.CreateNativeWindow(ui::NativeWindowKind::LayeredDialog);
  const ui::Point origin = FramedCentre(work, {300, 200});
  ASSERT_NE(origin.y, work.top + (work.height - 200) / 2) << "the frame rule must differ from plain centring";
  EXPECT_EQ(window.Bounds(), (ui::Rect{origin.x, origin.y, 300, 200}));
  const RECT placed = WindowRect(Handle(window));
  EXPECT_EQ(placed.left, origin.x);
  EXPECT_EQ(placed.top, origin.y);
  EXPECT_EQ(placed.right - placed.left, 300);
  EXPECT_EQ(placed.bottom - placed.top, 200);
  EXPECT_NE(::GetWindowLongPtrW(Handle(window), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(::GetWindowLongPtrW(Handle(window), GWL_STYLE) & WS_CAPTION, 0) << "borderless";

  MemoryFrame frame(300, 200, kOpaqueRed);
  frame.Fill({0, 0, 60, 60}, 0);  // fully transparent corner
  window.Native()->PresentFrame(frame);
  window.Show();
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel({origin.x + 150, origin.y + 100}) == 0xFF0000u; }))
      << "the opaque part shows as presented";
  EXPECT_EQ(ScreenPixel({origin.x + 20, origin.y + 20}), kBlue) << "the clear corner shows the window behind";
  EXPECT_EQ(ScreenPixel({origin.x + 70, origin.y + 20}), 0xFF0000u);
}

TEST_F(Win32WindowTest, CompanionLiesOverItsWindowSeeThroughButForItsLabelsAndFollowsEveryMove) {
  LayeredWindow window;
  window.SetBounds({0, 0, 320, 240});
  window.CreateNativeWindow(ui::NativeWindowKind::LayeredDialog);
  window.m_companion = std::make_unique<CStandardDialog>(103, 0x00FF00u, &window);
  CTranslucentStatic label(1019);
  window.m_companion->AddLabel(&label);
  label.Place({20, 200, 200, 15});
  label.SetText(L"MMMMMMMMMMMMMMMM");
  CTranslucentStatic drive(1027);
  window.m_companion->AddLabel(&drive);
  drive.Place({20, 20, 60, 15});
  drive.SetText(L"C:\\...");
  window.m_companion->SetBounds(window.Bounds());
  window.m_companion->CreateNativeWindow(ui::NativeWindowKind::Companion);
  HWND companion = Handle(*window.m_companion);
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(::GetWindow(companion, GW_OWNER), Handle(window)) << "owned, so it stays above its window";
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(companion, &key, &alpha, &flags));
  EXPECT_EQ(key, RGB(0, 255, 0));
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));

  MemoryFrame frame(320, 240, kOpaqueRed);
  window.Native()->PresentFrame(frame);
  window.Show();
  window.m_companion->Show();
  const ui::Rect at = window.Bounds();
  EXPECT_TRUE(PumpUntil([&] {
    const std::vector<uint32_t> labelArea = ScreenPixels({at.left + 20, at.top + 200, 200, 15});
    return std::count(labelArea.begin(), labelArea.end(), 0x00C800u) > 0 &&
           ScreenPixel({at.left + 100, at.top + 50}) == 0xFF0000u;
  })) << "the label's green glyphs over the window, which shows through the key colour elsewhere";

  // A new text or a hidden label means a new frame of the window (the
  // translucent dialog renders on each label change): the companion paints
  // again, and the old, longer text leaves nothing behind.
  window.m_companion->OnLabelsChanged([&] { window.Native()->PresentFrame(frame); });
  const auto greenIn = [&](const ui::Rect& area) {
    const std::vector<uint32_t> pixels = ScreenPixels(area);
    return std::count(pixels.begin(), pixels.end(), 0x00C800u);
  };
  label.SetText(L"M");
  EXPECT_TRUE(PumpUntil([&] {
    return greenIn({at.left + 20, at.top + 200, 20, 15}) > 0 && greenIn({at.left + 60, at.top + 200, 160, 15}) == 0;
  })) << "only the short text shows";
  // (Another label stays: a companion with nothing but the key colour on it
  // is not put on the screen again under Wine.)
  label.ShowWindow(false);
  EXPECT_TRUE(PumpUntil([&] {
    return greenIn({at.left + 20, at.top + 200, 200, 15}) == 0 && greenIn({at.left + 20, at.top + 20, 60, 15}) > 0;
  })) << "a hidden label is gone";

  // The system moves the window (as a drag does): the companion goes along.
  ::SetWindowPos(Handle(window), nullptr, at.left + 60, at.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(PumpUntil([&] { return WindowRect(companion).left == at.left + 60; }));
  EXPECT_EQ(window.Bounds(), (ui::Rect{at.left + 60, at.top + 40, 320, 240}));
  const RECT moved = WindowRect(companion);
  EXPECT_EQ(moved.top, at.top + 40);
  EXPECT_EQ(moved.right - moved.left, 320);
  EXPECT_EQ(moved.bottom - moved.top, 240);
}

TEST_F(Win32WindowTest, CloseRequestsReachTheLauncherWindowAndDestroyNothing) {
  LayeredWindow window;
  window.SetBounds({0, 0, 200, 100});
  window.CreateNativeWindow(ui::NativeWindowKind::LayeredDialog);
  window.m_companion = std::make_unique<CStandardDialog>(103, 0x00FF00u, &window);
  window.m_companion->SetBounds(window.Bounds());
  window.m_companion->CreateNativeWindow(ui::NativeWindowKind::Companion);
  // Alt+F4 on either window, or the task bar's close: the companion passes
  // its close on to the window it lies over.
  for (HWND target : {Handle(window), Handle(*window.m_companion)}) {
    const int before = window.m_closeRequests;
    ::SendMessageW(target, WM_CLOSE, 0, 0);
    EXPECT_EQ(window.m_closeRequests, before + 1);
    EXPECT_TRUE(::IsWindow(target));
  }
  // Escape and Enter reach no dialog manager that could end the window.
  for (WPARAM key : {WPARAM{VK_ESCAPE}, WPARAM{VK_RETURN}}) {
    ::SendMessageW(Handle(*window.m_companion), WM_KEYDOWN, key, 0);
    ::SendMessageW(Handle(window), WM_KEYDOWN, key, 0);
  }
  EXPECT_EQ(window.m_closeRequests, 2);
}

TEST_F(Win32WindowTest, MouseReachesTheWindowInItsOwnCoordinates) {
  LayeredWindow window;
  window.SetBounds({0, 0, 200, 100});
  window.CreateNativeWindow(ui::NativeWindowKind::LayeredDialog);
  HWND hwnd = Handle(window);
  ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
  ASSERT_EQ(window.m_moves.size(), 1u);
  EXPECT_EQ(window.m_moves[0].x, 30);
  EXPECT_EQ(window.m_moves[0].y, 40);
  // A press a control takes holds the mouse until the release.
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(31, 41));
  ASSERT_EQ(window.m_presses.size(), 1u);
  EXPECT_EQ(window.m_presses[0].x, 31);
  EXPECT_EQ(::GetCapture(), hwnd);
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 90));
  ASSERT_EQ(window.m_releases.size(), 1u);
  EXPECT_EQ(window.m_releases[0].x, 150);
  EXPECT_EQ(window.m_releases[0].y, 90);
  EXPECT_EQ(::GetCapture(), nullptr);
  ::SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(window.m_leaves, 1);
}

namespace {

// The player's mouse, as the system's input queue takes it (screen coordinates).
void SendMouse(DWORD flags, ui::Point at) {
  const ui::Size screen = ui::CurrentToolkit().ScreenSize();
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((at.x * 65535LL + screen.width / 2) / (screen.width - 1));
  input.mi.dy = static_cast<LONG>((at.y * 65535LL + screen.height / 2) / (screen.height - 1));
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  ::SendInput(1, &input, sizeof(input));
}

// Moves the pointer and releases the button from a timer, while the
// system's move loop runs.
class DragHand : public ui::Window {
 public:
  ui::Point m_to;
  int m_step = 0;
  void OnTimer(uint32_t) override {
    ++m_step;
    if (m_step == 2) SendMouse(0, m_to);
    if (m_step == 4) SendMouse(MOUSEEVENTF_LEFTUP, m_to);
  }
};

}  // namespace

TEST_F(Win32WindowTest, PressOnNoControlDragsTheWindowAndItsCompanion) {
  LayeredWindow window;
  window.m_takePresses = false;
  window.SetBounds({0, 0, 300, 200});
  window.CreateNativeWindow(ui::NativeWindowKind::LayeredDialog);
  window.m_companion = std::make_unique<CStandardDialog>(103, 0x00FF00u, &window);
  window.m_companion->SetBounds(window.Bounds());
  window.m_companion->CreateNativeWindow(ui::NativeWindowKind::Companion);
  MemoryFrame frame(300, 200, kOpaqueRed);
  window.Native()->PresentFrame(frame);
  window.Show();
  window.m_companion->Show();
  const ui::Rect start = window.Bounds();
  const ui::Point grip{start.left + 100, start.top + 100};
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(grip) == 0xFF0000u; }));

  DragHand hand;
  hand.m_to = {grip.x + 50, grip.y + 30};
  ui::SetTimer(hand, 1, 50);
  SendMouse(0, grip);
  SendMouse(MOUSEEVENTF_LEFTDOWN, grip);
  EXPECT_TRUE(PumpUntil([&] { return hand.m_step >= 5; }));
  ui::KillTimer(hand, 1);
  ASSERT_EQ(window.m_presses.size(), 1u) << "the press went through the companion to the window";
  EXPECT_EQ(window.Bounds(), (ui::Rect{start.left + 50, start.top + 30, 300, 200}));
  const RECT companion = WindowRect(Handle(*window.m_companion));
  EXPECT_EQ(companion.left, start.left + 50);
  EXPECT_EQ(companion.top, start.top + 30);
}
