/*
 * Backs the layered dialog with a GTK toplevel. A frame handed to PresentFrame is not drawn at
 * once: frames are gathered into one high-priority idle callback. That callback copies the owner's
 * last frame, composed with the companion when there is one, into a cached cairo image surface,
 * updates the shapes and queues a redraw, and the draw handler then paints that surface. Mouse
 * motion, leave and left-button events go to the owner, and a press the owner does not take starts
 * a window-manager move. The first showing is synchronous: it presents at once and runs the main
 * loop for up to half a second until a draw has happened.
 */
#include "ui/gtk/gtk_layered_window.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "ui/translucent_dialog.h"

namespace ui::gtk {

namespace {

GtkWidget* NewLayeredWidget() {
  // The same RGBA-visual toplevel as the companion, with pointer and button events enabled so that
  // the handlers below receive them.
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(widget), FALSE);
  gtk_widget_set_app_paintable(widget, TRUE);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget))) {
    gtk_widget_set_visual(widget, visual);
  }
  gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                    GDK_BUTTON_RELEASE_MASK | GDK_STRUCTURE_MASK);
  return widget;
}

// Each instantiation is a distinct plain function that GLib can call, with the window as data and
// the member function chosen at compile time.
template <auto Method, typename Event>
gboolean Forward(GtkWidget* /*widget*/, Event* event, gpointer data) {
  return (static_cast<GtkLayeredWindow*>(data)->*Method)(event);
}

gboolean ForwardDraw(GtkWidget* /*widget*/, cairo_t* cairo, gpointer data) {
  return static_cast<GtkLayeredWindow*>(data)->Draw(cairo);
}

// Floor rather than truncation, so a position of -0.5 just left of the window maps to -1, not 0.
Point PointOf(double x, double y) { return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))}; }

}  // namespace

GtkLayeredWindow::GtkLayeredWindow(Window& owner) : GtkNativeWindow(owner, NewLayeredWidget()) {
  g_signal_connect(Widget(), "draw", G_CALLBACK(ForwardDraw), this);
  g_signal_connect(Widget(), "motion-notify-event", G_CALLBACK((Forward<&GtkLayeredWindow::Motion, GdkEventMotion>)),
                   this);
  g_signal_connect(Widget(), "leave-notify-event", G_CALLBACK((Forward<&GtkLayeredWindow::Leave, GdkEventCrossing>)),
                   this);
  g_signal_connect(Widget(), "button-press-event",
                   G_CALLBACK((Forward<&GtkLayeredWindow::ButtonPress, GdkEventButton>)), this);
  g_signal_connect(Widget(), "button-release-event",
                   G_CALLBACK((Forward<&GtkLayeredWindow::ButtonRelease, GdkEventButton>)), this);
}

GtkLayeredWindow::~GtkLayeredWindow() {
  // Removing a pending idle keeps it from calling Present on a destroyed window.
  if (m_presentSource != 0) g_source_remove(m_presentSource);
  if (m_picture != nullptr) cairo_surface_destroy(m_picture);
}

void GtkLayeredWindow::PresentFrame(const Frame& /*frame*/) {
  // The dialog keeps its last frame; the screen takes it when the burst of
  // renders is over, before GTK draws.
  if (m_presentSource != 0) return;
  m_presentSource = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        auto* window = static_cast<GtkLayeredWindow*>(data);
        // Cleared before Present, so a PresentFrame during Present schedules a new idle.
        window->m_presentSource = 0;
        window->Present();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void GtkLayeredWindow::Present() {
  auto* dialog = dynamic_cast<CTranslucentDialog*>(&Owner());
  // Nothing is shown before the dialog's first render.
  if (dialog == nullptr || dialog->LastFrame() == nullptr) return;
  // On this desktop the companion's labels are part of the picture: the
  // companion itself shows only the page.
  std::unique_ptr<Frame> composed;
  const Frame* shown = dialog->LastFrame();
  if (dialog->Companion() != nullptr) {
    composed = dialog->ComposeWithCompanion();
    shown = composed.get();
  }
  // The surface is recreated only when the size changes; 400x300 frames in a row reuse one
  // surface.
  if (m_picture == nullptr || cairo_image_surface_get_width(m_picture) != shown->Width() ||
      cairo_image_surface_get_height(m_picture) != shown->Height()) {
    if (m_picture != nullptr) cairo_surface_destroy(m_picture);
    m_picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, shown->Width(), shown->Height());
  }
  // cairo needs a flush before its pixels are written directly and mark_dirty afterwards.
  cairo_surface_flush(m_picture);
  unsigned char* target = cairo_image_surface_get_data(m_picture);
  const int targetStride = cairo_image_surface_get_stride(m_picture);
  // Copied row by row because cairo's stride can differ from the frame's, while each row holds
  // width × 4 bytes on both sides.
  for (int row = 0; row < shown->Height(); ++row) {
    std::memcpy(target + static_cast<size_t>(row) * targetStride,
                shown->Pixels() + static_cast<size_t>(row) * shown->Stride(), static_cast<size_t>(shown->Width()) * 4);
  }
  cairo_surface_mark_dirty(m_picture);
  // Reshaped after the copy, so the shape matches the new picture.
  Reshape();
  gtk_widget_queue_draw(Widget());
}

void GtkLayeredWindow::SetVisible(bool visible) {
  // Only the first showing takes this path; later shows and every hide go through the base class.
  if (visible && !m_shownOnce) {
    // The first showing waits until the window is on the screen, so the
    // player sees it before the slower parts of the set-up run.
    m_shownOnce = true;
    // The pending idle is dropped because Present runs here directly.
    if (m_presentSource != 0) {
      g_source_remove(m_presentSource);
      m_presentSource = 0;
    }
    Present();
    GtkNativeWindow::SetVisible(true);
    // The monotonic clock counts microseconds, so 500 * 1000 is half a second.
    const gint64 until = g_get_monotonic_time() + 500 * 1000;
    while (!m_drawn && g_get_monotonic_time() < until) {
      // A non-blocking iteration that dispatched nothing is followed by a one-millisecond sleep,
      // so the wait does not spin.
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    // Sends the pending requests to the display before returning to the slower set-up.
    gdk_display_flush(gdk_display_get_default());
    return;
  }
  GtkNativeWindow::SetVisible(visible);
  if (visible) RaiseCompanion();
}

void GtkLayeredWindow::RaiseCompanion() {
  auto* dialog = dynamic_cast<CTranslucentDialog*>(&Owner());
  if (dialog == nullptr) return;
  GtkWidget* companion = WidgetOf(dialog->Companion());
  // The companion has a GdkWindow only once it is realized; before that there is nothing to raise.
  if (companion != nullptr && gtk_widget_get_window(companion) != nullptr) {
    gdk_window_raise(gtk_widget_get_window(companion));
  }
}

void GtkLayeredWindow::Reshape() {
  // Clicks on fully transparent pixels fall through to what lies behind, and
  // without a compositor the window is cut to its painted shape.
  cairo_region_t* shape = gdk_cairo_region_create_from_surface(m_picture);
  gtk_widget_input_shape_combine_region(Widget(), shape);
  // With a compositor the visible shape stays whole, and alpha alone lets the background through.
  if (!gdk_screen_is_composited(gtk_widget_get_screen(Widget()))) gtk_widget_shape_combine_region(Widget(), shape);
  cairo_region_destroy(shape);
}

gboolean GtkLayeredWindow::Draw(cairo_t* cairo) {
  // m_drawn turns true only once a real picture was painted, which ends the first showing's wait.
  m_drawn = m_picture != nullptr;
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  if (m_picture != nullptr) {
    cairo_set_source_surface(cairo, m_picture, 0, 0);
  } else {
    cairo_set_source_rgba(cairo, 0, 0, 0, 0);
  }
  cairo_paint(cairo);
  // TRUE stops GTK from drawing over the picture after this handler.
  return TRUE;
}

gboolean GtkLayeredWindow::Motion(GdkEventMotion* event) {
  Owner().OnMouseMove(PointOf(event->x, event->y));
  return FALSE;
}

gboolean GtkLayeredWindow::Leave(GdkEventCrossing* /*event*/) {
  Owner().OnMouseLeave();
  return FALSE;
}

gboolean GtkLayeredWindow::ButtonPress(GdkEventButton* event) {
  // Only single presses of the left button count; double-press events and other buttons pass on.
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
  RaiseCompanion();
  // A press the owner reports as unhandled hands the window to the window manager to move, using
  // root coordinates.
  if (!Owner().OnLButtonDown(PointOf(event->x, event->y))) {
    gtk_window_begin_move_drag(GTK_WINDOW(Widget()), static_cast<int>(event->button),
                               static_cast<int>(event->x_root), static_cast<int>(event->y_root), event->time);
  }
  return TRUE;
}

gboolean GtkLayeredWindow::ButtonRelease(GdkEventButton* event) {
  if (event->button != 1) return FALSE;
  Owner().OnLButtonUp(PointOf(event->x, event->y));
  return TRUE;
}

}  // namespace ui::gtk
