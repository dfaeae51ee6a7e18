/*
 * Window keeps its caption, visibility, minimised state and bounds as its own state. It mirrors
 * each change to the native window when one exists, and CreateNativeWindow pushes the saved state
 * to a new one.
 */
#include "ui/window.h"

#include "ui/toolkit.h"

namespace ui {

// A window that goes away takes its timers with it, so no timer message can
// reach a destroyed window.
Window::~Window() {
  if (Toolkit* toolkit = ExistingToolkit()) toolkit->KillAllTimers(*this);
}

void Window::OnCloseRequest() { EndModalLoop(*this, kIdCancel); }

void Window::CreateNativeWindow(NativeWindowKind kind) {
  m_native = CurrentToolkit().CreateNativeWindow(*this, kind);
  // With no native window from the toolkit, the window remains state only.
  if (!m_native) return;
  m_native->SetTitle(m_caption);
  m_native->SetBounds(m_bounds);
  m_native->SetVisible(m_visible);
}

void Window::SetCaption(const std::wstring& caption) {
  m_caption = caption;
  if (m_native) m_native->SetTitle(caption);
}

void Window::Show() {
  m_visible = true;
  // Showing also clears the minimised state.
  m_minimized = false;
  if (m_native) m_native->SetVisible(true);
}

void Window::Hide() {
  m_visible = false;
  if (m_native) m_native->SetVisible(false);
}

void Window::Minimize() {
  m_minimized = true;
  if (m_native) m_native->Minimize();
}

void Window::SetBounds(const Rect& bounds) {
  // Equal bounds return early, so OnBoundsChanged runs only on a real change.
  if (bounds == m_bounds) return;
  m_bounds = bounds;
  if (m_native) m_native->SetBounds(bounds);
  OnBoundsChanged();
}

// The window keeps its size and changes only its origin.
void Window::MoveTo(Point origin) { SetBounds({origin.x, origin.y, m_bounds.width, m_bounds.height}); }

}  // namespace ui
