// What the tests of the GTK window need: the GTK toolkit installed for the
// test, the main context run until something happens, and the screen read
// back as a player would see it.
#pragma once
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>

#include "support/launcher_test.h"
#include "ui/geometry.h"

class GtkWindowTest : public LauncherTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs GTK's main context until `done` holds or `timeoutMs` pass; true when it held.
  static bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000);
  // Runs it for a while (to let the window system settle).
  static void RunFor(int milliseconds);
  // The screen's pixel (0xRRGGBB) at a point.
  static uint32_t ScreenPixel(ui::Point point);
  // A GtkWindow's top-left corner on the screen.
  static ui::Point WindowOrigin(GtkWidget* window);
};
