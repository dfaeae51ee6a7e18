// The installed launch.exe with its real window under Wine on a private
// display (tests/ui_win32/run-under-display): the window copy opens the
// layered window with the size of its background picture, the picture's
// clear corner shows the window behind it on the screen, and its opaque
// middle hides it. An update server that trickles its answer keeps the
// window open in its first step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/startup_run.h"
#include "resources/png_resources.h"
#include "support/screen_win32.h"
#include "ui/drawing.h"

namespace {

// The main window's background for this build's edition (agent 2).
constexpr int kBackgroundImage = 217;
// The colour of the window behind the launcher.
constexpr uint32_t kBehind = 0x0000FFu;

struct WindowSearch {
  std::vector<pid_t> processes;
  HWND found = nullptr;
};

BOOL CALLBACK CheckWindow(HWND hwnd, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  const bool ours = std::ranges::find(search.processes, static_cast<pid_t>(process)) != search.processes.end();
  const bool layered = (::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  if (ours && layered && ::IsWindowVisible(hwnd) && ::GetWindow(hwnd, GW_OWNER) == nullptr) {
    search.found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The launcher's main window: a visible layered top-level window that no
// other window owns (its companion is owned by it), of one of `processes`.
HWND LayeredWindowOf(const std::vector<pid_t>& processes) {
  WindowSearch search{processes};
  ::EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

uint32_t ScreenPixel(int x, int y) { return ScreenPixels({x, y, 1, 1}).front(); }

std::string Hex(uint32_t rgb) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(rgb));
  return text;
}

class LauncherWindowTest : public StartupRun {};

TEST_F(LauncherWindowTest, WindowCopyShowsTheLayeredWindowWithItsPicturesSizeAndClearCorner) {
  const auto background = ui::DecodePng(resources::FindPngResource(kBackgroundImage));
  const int width = background->Width();
  const int height = background->Height();
  ASSERT_GT(width, 0);
  const auto picture = ui::NewFrame(width, height);
  picture->GetCanvas().DrawImage(*background, {0, 0, static_cast<float>(width), static_cast<float>(height)});
  ASSERT_EQ(ui::AlphaOf(picture->PixelAt(1, 1)), 0) << "the picture's corner is no longer clear";
  ASSERT_EQ(ui::AlphaOf(picture->PixelAt(width / 2, height / 2)), 255) << "the picture's middle is no longer opaque";

  SolidWindow behind({0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}, kBehind);
  ASSERT_TRUE(PumpMessagesUntil([] { return ScreenPixel(5, 5) == kBehind; }, 10000)) << "the window behind is not shown";

  TricklingUpdateServer slowServer;
  PlaceLauncher(BuiltLauncher(), Install("launch.exe"));
  WriteSetting(2, "LastResUrl", slowServer.Url("slow/"));
  m_launcherEnvironment["ZN_HEADLESS"] = "";  // unset: the real window
  StartLauncherAt(Install("launch.exe"), "");

  HWND window = nullptr;
  ASSERT_TRUE(PumpMessagesUntil(
      [&] {
        window = LayeredWindowOf(ProcessesUnderDriveRoot());
        return window != nullptr;
      },
      60000))
      << "no layered window opened; " << StderrText();
  ASSERT_TRUE(slowServer.WaitForRequest(60000)) << "the window did not start its update";

  RECT placed{};
  ::GetWindowRect(window, &placed);
  EXPECT_EQ(placed.right - placed.left, width);
  EXPECT_EQ(placed.bottom - placed.top, height);
  // Wait for the first frame on the screen: the opaque middle hides the window behind.
  const int middleX = placed.left + width / 2;
  const int middleY = placed.top + height / 2;
  EXPECT_TRUE(PumpMessagesUntil([&] { return ScreenPixel(middleX, middleY) != kBehind; }, 30000))
      << "the window's frame never reached the screen";
  const uint32_t corner = ScreenPixel(placed.left + 1, placed.top + 1);
  EXPECT_EQ(corner, kBehind) << "the clear corner shows " << Hex(corner);
  EXPECT_EQ(WithPrefix(LogLines(), "GetCommandLine:").size(), 1u) << "not the one window copy";
}

}  // namespace
