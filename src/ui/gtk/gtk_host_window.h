// A window that holds browsers: the companion laid over the layered dialog
// (borderless, see-through everywhere but where its browsers are) and the
// ordinary dialog of the server list. Browsers sit in a fixed layout at the
// places the launcher gives them.
#pragma once
#include <vector>

#include "ui/gtk/gtk_native_window.h"

namespace ui::gtk {

class GtkHostWindow : public GtkNativeWindow {
 public:
  GtkHostWindow(Window& owner, NativeWindowKind kind);

  void AddChild(GtkWidget* child);
  void RemoveChild(GtkWidget* child);
  void PlaceChild(GtkWidget* child, const Rect& bounds);
  // A child was shown, hidden or moved: the companion's shape follows.
  void Reshape();

  gboolean Draw(cairo_t* cairo);

 private:
  NativeWindowKind m_kind;
  GtkWidget* m_layout;
  std::vector<GtkWidget*> m_children;
};

}  // namespace ui::gtk
