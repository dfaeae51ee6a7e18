// The layered dialog on a GTK desktop: a borderless window whose whole look
// is the rendered frame with its per-pixel alpha. With a compositor the
// transparent pixels show what lies behind; without one the window is cut
// to the frame's painted shape. The mouse goes to the launcher's dialog; a
// press that no control takes drags the window.
#pragma once
#include <cairo.h>

#include "ui/gtk/gtk_native_window.h"

namespace ui::gtk {

class GtkLayeredWindow : public GtkNativeWindow {
 public:
  explicit GtkLayeredWindow(Window& owner);
  ~GtkLayeredWindow() override;

  void PresentFrame(const Frame& frame) override;
  // Shows the window with its companion above it.
  void SetVisible(bool visible) override;

  // Puts the latest frame on the screen (once per batch of renders).
  void Present();

  // GTK's signals.
  gboolean Draw(cairo_t* cairo);
  gboolean Motion(GdkEventMotion* event);
  gboolean Leave(GdkEventCrossing* event);
  gboolean ButtonPress(GdkEventButton* event);
  gboolean ButtonRelease(GdkEventButton* event);

 private:
  void Reshape();
  // The companion stays above the window even where no window manager
  // keeps a transient window on top of its parent.
  void RaiseCompanion();

  cairo_surface_t* m_picture = nullptr;
  // Renders come in bursts (every control of a dialog being set up asks for
  // one); the screen gets the last of a burst.
  guint m_presentSource = 0;
  bool m_drawn = false;
  bool m_shownOnce = false;
};

}  // namespace ui::gtk
