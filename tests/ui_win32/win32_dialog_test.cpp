// The launcher's own layered dialog (background 217, its companion and a
// button) on the Win32 toolkit under Wine: where it opens, the frame on the
// screen with the window behind it showing through its clear pixels, the
// mouse reaching the button, and closing from the companion.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "support/scripted_dialog.h"
#include "ui/toolkit.h"
#include "ui/translucent_button.h"
#include "ui/translucent_dialog.h"
#include "ui/win32/win32_layered_window.h"
#include "ui/win32/win32_native_window.h"
#include "ui_win32/win32_test_support.h"

namespace {

HWND Handle(const ui::Window* window) { return ui::win32::HandleOf(window); }

// An opaque pixel of the frame as the screen shows it (0xRRGGBB).
uint32_t FrameRgb(const ui::Frame& frame, int x, int y) { return frame.PixelAt(x, y) & 0xFFFFFFu; }

}  // namespace

TEST_F(Win32WindowTest, LauncherDialogOpensAtItsPlaceShowsItsFrameAndTakesTheMouse) {
  const ui::Rect work = ui::CurrentToolkit().WorkArea();
  SolidWindow desktop(work, 0x0000FFu);
  ScriptedDialog dialog;
  CTranslucentButton button{1013};
  dialog.m_setUp = [&](ScriptedDialog& self) {
    ASSERT_TRUE(button.LoadStateImages({163, 163, 164, 165}, L"PNG"));
    self.AddTranslucentWnd(&button);
    button.Place({1132, 147, 32, 34});
  };
  std::optional<ui::Point> origin;
  dialog.m_steps = {
      [&] {
        const RECT placed = WindowRect(Handle(&dialog));
        const RECT companion = WindowRect(Handle(dialog.Companion()));
        origin = ui::Point{placed.left, placed.top};
        const ui::Point expected = ui::win32::CentredWithFrame(ui::CurrentToolkit().WorkArea(), {1221, 674});
        return placed.left == expected.x && placed.top == expected.y && placed.right - placed.left == 1221 && placed.bottom - placed.top == 674 &&
               companion.left == placed.left && companion.top == placed.top &&
               companion.right - companion.left == 1221;
      },
      // An opaque part of the background shows as rendered, its clear corner
      // shows the window behind.
      [&] {
        return ScreenPixel({origin->x + 600, origin->y + 300}) == FrameRgb(*dialog.LastFrame(), 600, 300) &&
               ScreenPixel({origin->x + 1, origin->y + 1}) == 0x0000FFu;
      },
      [&] {
        ::SendMessageW(Handle(&dialog), WM_MOUSEMOVE, 0, MAKELPARAM(1140, 160));
        return button.CurrentImage() == 164;
      },
      [&] {
        ::SendMessageW(Handle(&dialog), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1140, 160));
        return button.CurrentImage() == 165;
      },
      [&] {
        ::SendMessageW(Handle(&dialog), WM_LBUTTONUP, 0, MAKELPARAM(1140, 160));
        return button.CurrentImage() == 164 && dialog.m_clicks == 1;
      },
  };
  EXPECT_EQ(dialog.DoModal(), 1) << "step " << dialog.m_failedStep << " never held";
  EXPECT_EQ(dialog.Bounds().width, 1221);
  EXPECT_EQ(dialog.Bounds().height, 674);
}

TEST_F(Win32WindowTest, ClosingTheCompanionClosesTheLauncherDialog) {
  ScriptedDialog dialog;
  dialog.m_steps = {[&] {
    ::PostMessageW(Handle(dialog.Companion()), WM_CLOSE, 0, 0);
    return false;  // the close ends the loop
  }};
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
}
