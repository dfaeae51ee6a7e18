/*
 * Builds the GTK toplevel of a browser-holding window and keeps its children in a GtkFixed layout.
 * For the companion kind the window is undecorated, kept off the taskbar and painted fully
 * transparent. When its owner is a CStandardDialog, it is also made transient for that dialog's
 * parent. Every add, removal or placement of a child recomputes one region from the visible
 * children, used as both the window shape and the input shape. The ordinary kind gets no draw
 * handler, and Reshape does nothing for it.
 */
#include "ui/gtk/gtk_host_window.h"

#include <algorithm>

#include "ui/standard_dialog.h"

namespace ui::gtk {

namespace {

GtkWidget* NewHostWidget(Window& owner, NativeWindowKind kind) {
  // With an RGBA visual, when the screen offers one, the transparent paint of the companion can
  // show through.
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (kind == NativeWindowKind::Companion) {
    gtk_window_set_decorated(GTK_WINDOW(widget), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(widget), TRUE);
    gtk_widget_set_app_paintable(widget, TRUE);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget))) {
      gtk_widget_set_visual(widget, visual);
    }
    // The companion belongs to the window it lies over and stays above it.
    if (auto* companion = dynamic_cast<CStandardDialog*>(&owner)) {
      if (GtkWidget* parent = WidgetOf(companion->Parent())) {
        gtk_window_set_transient_for(GTK_WINDOW(widget), GTK_WINDOW(parent));
      }
    }
  }
  // Structure events bring the configure-event that the base class forwards as the owner's bounds.
  gtk_widget_add_events(widget, GDK_STRUCTURE_MASK);
  return widget;
}

gboolean ForwardDraw(GtkWidget* /*widget*/, cairo_t* cairo, gpointer data) {
  return static_cast<GtkHostWindow*>(data)->Draw(cairo);
}

}  // namespace

GtkHostWindow::GtkHostWindow(Window& owner, NativeWindowKind kind)
    : GtkNativeWindow(owner, NewHostWidget(owner, kind)), m_kind(kind), m_layout(gtk_fixed_new()) {
  gtk_container_add(GTK_CONTAINER(Widget()), m_layout);
  gtk_widget_show(m_layout);
  if (m_kind == NativeWindowKind::Companion) {
    g_signal_connect(Widget(), "draw", G_CALLBACK(ForwardDraw), this);
    // With no children yet the region is empty, so the companion starts invisible and lets every
    // click through.
    Reshape();
  }
}

void GtkHostWindow::AddChild(GtkWidget* child) {
  // Children start at the origin; PlaceChild moves and sizes them later.
  gtk_fixed_put(GTK_FIXED(m_layout), child, 0, 0);
  m_children.push_back(child);
  Reshape();
}

void GtkHostWindow::RemoveChild(GtkWidget* child) {
  // std::remove drops every copy of the child, should it have been added twice.
  m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
  gtk_container_remove(GTK_CONTAINER(m_layout), child);
  Reshape();
}

void GtkHostWindow::PlaceChild(GtkWidget* child, const Rect& bounds) {
  gtk_fixed_move(GTK_FIXED(m_layout), child, bounds.left, bounds.top);
  // Sizes are at least one pixel. For example, bounds of 0x40 give a 1x40 size request, which is
  // also the size Reshape reads back.
  gtk_widget_set_size_request(child, std::max(bounds.width, 1), std::max(bounds.height, 1));
  Reshape();
}

void GtkHostWindow::Reshape() {
  if (m_kind != NativeWindowKind::Companion) return;
  // Only the browsers are the companion's own; everywhere else the window
  // under it shows and takes the mouse, with or without a compositor.
  cairo_region_t* shape = cairo_region_create();
  for (GtkWidget* child : m_children) {
    if (!gtk_widget_get_visible(child)) continue;
    int x = 0;
    int y = 0;
    // Position and size come from the layout's child properties and the size request, not from the
    // allocation. A child that was just placed therefore counts before GTK has laid it out.
    gtk_container_child_get(GTK_CONTAINER(m_layout), child, "x", &x, "y", &y, nullptr);
    int width = 0;
    int height = 0;
    gtk_widget_get_size_request(child, &width, &height);
    const cairo_rectangle_int_t area{x, y, width, height};
    cairo_region_union_rectangle(shape, &area);
  }
  // With no visible child the region is empty, which hides the whole companion and passes every
  // click through.
  gtk_widget_shape_combine_region(Widget(), shape);
  gtk_widget_input_shape_combine_region(Widget(), shape);
  cairo_region_destroy(shape);
}

gboolean GtkHostWindow::Draw(cairo_t* cairo) {
  // SOURCE with zero alpha replaces whatever was there, so the window itself adds nothing over the
  // dialog.
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cairo, 0, 0, 0, 0);
  cairo_paint(cairo);
  return FALSE;  // the children draw themselves
}

}  // namespace ui::gtk
