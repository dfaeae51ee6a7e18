#include "ui/window.h"

#include "ui/event_loop.h"

namespace ui {

// A window that goes away takes its timers with it, so no timer message can
// reach a destroyed window.
Window::~Window() { KillAllTimers(*this); }

void Window::OnCloseRequest() { EndModalLoop(*this, 2); }

}  // namespace ui
