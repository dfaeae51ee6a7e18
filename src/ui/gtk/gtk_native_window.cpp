/*
 * Wraps a GTK toplevel for a launcher Window. It takes its own reference on the widget, forwards
 * configure events as the owner's bounds and delete requests to the owner, and destroys the widget
 * when it goes away. Free functions map a Window to its GTK widget and convert text between wide
 * strings and UTF-8.
 */
#include "ui/gtk/gtk_native_window.h"

#include "platform/code_pages.h"

namespace ui::gtk {

namespace {

gboolean OnConfigure(GtkWidget* /*widget*/, GdkEventConfigure* event, gpointer data) {
  auto* window = static_cast<GtkNativeWindow*>(data);
  // GTK reports position and size after each move or resize, and the owner's bounds follow them.
  window->Owner().SetBounds({event->x, event->y, event->width, event->height});
  return FALSE;
}

gboolean OnDelete(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer data) {
  // The launcher decides what a close means; the system never destroys the window.
  static_cast<GtkNativeWindow*>(data)->Owner().OnCloseRequest();
  // Returning TRUE stops the default handler, which would destroy the widget.
  return TRUE;
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(Window& owner, GtkWidget* widget) : m_owner(owner), m_widget(widget) {
  // Sinking the floating reference gives this object one reference of its own, released after the
  // destroy in the destructor.
  g_object_ref_sink(m_widget);
  g_signal_connect(m_widget, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(m_widget, "delete-event", G_CALLBACK(OnDelete), this);
}

GtkNativeWindow::~GtkNativeWindow() {
  // Handlers are disconnected first, so no signal raised during destruction reaches this object.
  g_signal_handlers_disconnect_by_data(m_widget, this);
  gtk_widget_destroy(m_widget);
  g_object_unref(m_widget);
}

void GtkNativeWindow::SetTitle(const std::wstring& title) {
  gtk_window_set_title(GTK_WINDOW(m_widget), Utf8Of(title).c_str());
}

void GtkNativeWindow::SetVisible(bool visible) {
  if (visible) {
    gtk_widget_show(m_widget);
  } else {
    gtk_widget_hide(m_widget);
  }
}

void GtkNativeWindow::Minimize() { gtk_window_iconify(GTK_WINDOW(m_widget)); }

void GtkNativeWindow::SetBounds(const Rect& bounds) {
  // Empty or negative sizes are ignored completely, position included.
  if (bounds.width <= 0 || bounds.height <= 0) return;
  gtk_window_move(GTK_WINDOW(m_widget), bounds.left, bounds.top);
  // The size request keeps GTK from shrinking the window below the bounds, and the resize sets its
  // current size.
  gtk_widget_set_size_request(m_widget, bounds.width, bounds.height);
  gtk_window_resize(GTK_WINDOW(m_widget), bounds.width, bounds.height);
}

GtkWidget* WidgetOf(const Window* window) {
  if (window == nullptr) return nullptr;
  // Null for a null window, or for one whose native part is not a GtkNativeWindow.
  const auto* native = dynamic_cast<const GtkNativeWindow*>(window->Native());
  return native != nullptr ? native->Widget() : nullptr;
}

std::string Utf8Of(const std::wstring& text) { return os::WideCharToMultiByte(os::kCodePageUtf8, text); }

std::wstring WideOf(const char* utf8) {
  // A null pointer gives an empty wide string.
  return utf8 != nullptr ? os::MultiByteToWideChar(os::kCodePageUtf8, utf8) : std::wstring();
}

}  // namespace ui::gtk
