// What the GTK windows have in common: the GtkWindow behind a launcher
// window, found again from the launcher's side (owners of message boxes,
// parents of companions, hosts of browsers).
#pragma once
#include <gtk/gtk.h>

#include "ui/native_window.h"
#include "ui/window.h"

namespace ui::gtk {

class GtkNativeWindow : public NativeWindow {
 public:
  GtkNativeWindow(Window& owner, GtkWidget* widget);
  ~GtkNativeWindow() override;
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  GtkWidget* Widget() const { return m_widget; }
  Window& Owner() const { return m_owner; }

  void SetTitle(const std::wstring& title) override;
  void SetVisible(bool visible) override;
  void Minimize() override;
  void SetBounds(const Rect& bounds) override;
  void PresentFrame(const Frame& /*frame*/) override {}

 private:
  Window& m_owner;
  GtkWidget* m_widget;
};

// The GtkWindow of a launcher window, or null when it has none (yet).
GtkWidget* WidgetOf(const Window* window);

// UTF-8 for GTK from the launcher's wide text, and back.
std::string Utf8Of(const std::wstring& text);
std::wstring WideOf(const char* utf8);

}  // namespace ui::gtk
