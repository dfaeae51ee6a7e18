/*
 * Installs GTK as the toolkit for each test and pumps GLib's default main context. RunUntil polls
 * a condition between non-blocking iterations, and RunFor uses it with a clock-based condition;
 * the remaining helpers read root-window pixels and on-screen window origins.
 */
#include "ui_gtk/gtk_test_support.h"

#include <chrono>
#include <memory>

#include "ui/gtk/gtk_toolkit.h"
#include "ui/toolkit_test_seam.h"

void GtkWindowTest::SetUp() {
  LauncherTest::SetUp();
  std::unique_ptr<ui::Toolkit> toolkit = ui::gtk::CreateToolkit();
  // A null toolkit means no display could be opened.
  ASSERT_NE(toolkit, nullptr) << "no display: these tests run under xvfb-run";
  ui::ReplaceToolkitForTest(std::move(toolkit));
}

void GtkWindowTest::TearDown() {
  RunFor(50);
  LauncherTest::TearDown();
}

bool GtkWindowTest::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    // Iterations don't block, so when nothing was dispatched a 2 ms sleep keeps the loop from
    // spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  return true;
}

void GtkWindowTest::RunFor(int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The timeout is a second longer than the wait, so the clock condition ends the run, not the
  // timeout.
  RunUntil([&] { return std::chrono::steady_clock::now() > until; }, milliseconds + 1000);
}

uint32_t GtkWindowTest::ScreenPixel(ui::Point point) {
  GdkPixbuf* pixel = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), point.x, point.y, 1, 1);
  // 0xFFFFFFFF is returned when the read fails, a value no 0xRRGGBB pixel can have.
  if (pixel == nullptr) return 0xFFFFFFFFu;
  const guchar* bytes = gdk_pixbuf_get_pixels(pixel);
  const uint32_t rgb = (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
  g_object_unref(pixel);
  return rgb;
}

ui::Point GtkWindowTest::WindowOrigin(GtkWidget* window) {
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
  return {x, y};
}
