/*
 * Implements the launcher's toolkit on GTK 3 and GLib. Timers are GLib timeout sources kept in
 * m_timers under a (window, id) key. Each source carries a heap TimerTarget that GLib frees
 * through DeleteTimerTarget when the source is removed, and its callback reaches the window
 * through DeliverTimer. RunModalLoop spins the default main context until the ModalLoops entry for
 * its window ends; EndModalLoop and PostQuitMessage mark that entry and wake the context so a
 * blocked iteration returns. Message boxes run a nested GTK dialog, and native windows, browsers
 * and screen metrics come from GTK and GDK objects.
 */
#include "ui/gtk/gtk_toolkit.h"

#include "platform/termination_request.h"
#include "ui/gtk/gtk_host_window.h"
#include "ui/gtk/gtk_layered_window.h"
#include "ui/gtk/gtk_web_browser.h"
#include "ui/window.h"

namespace ui::gtk {

namespace {

// How often a loop looks for a request to end the process (as a window
// would get its close message).
constexpr guint kTerminationPollMs = 100;

// What a timeout source hands back to the toolkit. One is allocated per SetTimer call, and GLib,
// not the toolkit, deletes it through DeleteTimerTarget.
struct TimerTarget {
  GtkToolkit* toolkit;
  Window* window;
  uint32_t id;
};

// Returning G_SOURCE_CONTINUE keeps the source firing every period until KillTimer, KillAllTimers
// or the destructor removes it.
gboolean OnTimer(gpointer data) {
  const auto* target = static_cast<const TimerTarget*>(data);
  target->toolkit->DeliverTimer(target->window, target->id);
  return G_SOURCE_CONTINUE;
}

void DeleteTimerTarget(gpointer data) { delete static_cast<TimerTarget*>(data); }

// gdk_display_get_primary_monitor may return null when no primary is set, so the display's first
// monitor is used instead.
GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}

}  // namespace

GtkToolkit::GtkToolkit() = default;

GtkToolkit::~GtkToolkit() {
  // Removing each remaining source also frees its TimerTarget, so no later callback can reach this
  // destroyed toolkit.
  for (const auto& [key, source] : m_timers) g_source_remove(source);
}

void GtkToolkit::SetTimer(Window& window, uint32_t id, uint32_t periodMs) {
  // Killing first makes a repeated (window, id) replace its source: SetTimer(w, 3, 500) then
  // SetTimer(w, 3, 100) leaves a single 100 ms source rather than two.
  KillTimer(window, id);
  auto* target = new TimerTarget{this, &window, id};
  m_timers[{&window, id}] = g_timeout_add_full(G_PRIORITY_DEFAULT, periodMs, OnTimer, target, DeleteTimerTarget);
}

void GtkToolkit::KillTimer(Window& window, uint32_t id) {
  const auto it = m_timers.find({&window, id});
  if (it == m_timers.end()) return;
  g_source_remove(it->second);
  m_timers.erase(it);
}

void GtkToolkit::KillAllTimers(Window& window) {
  // erase returns the following iterator, so the loop advances by itself only when nothing was
  // erased.
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->first.first == &window) {
      g_source_remove(it->second);
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
}

void GtkToolkit::DeliverTimer(Window* window, uint32_t id) {
  // The handler may stop this very timer (its source then goes away after
  // this call) or start it again with another period.
  window->OnTimer(id);
}

int GtkToolkit::RunModalLoop(Window& window) {
  ModalLoops::Loop loop;
  // Registering the loop lets EndModalLoop for this window and PostQuitMessage set loop.ended and
  // loop.result.
  m_modalLoops.Enter(loop, window);
  // The watch holds a pointer to the window and is removed before returning, so it acts only while
  // this loop runs, checking every 100 ms.
  const guint terminationWatch = g_timeout_add(
      kTerminationPollMs,
      [](gpointer data) -> gboolean {
        // Without a session manager, a termination request stands for the close box.
        if (os::TakeTerminationRequest()) static_cast<Window*>(data)->OnCloseRequest();
        return G_SOURCE_CONTINUE;
      },
      &window);
  while (!loop.ended) {
    // Blocks until at least one source is dispatched; the wakeup from EndModalLoop or
    // PostQuitMessage makes it return so the ended flag is seen.
    g_main_context_iteration(nullptr, TRUE);
    // Checked before the idle notification so an ended loop never calls OnKickIdle on its window.
    if (loop.ended) break;
    // Everything that was waiting has been dealt with: the idle notification.
    if (!g_main_context_pending(nullptr)) window.OnKickIdle();
  }
  g_source_remove(terminationWatch);
  m_modalLoops.Leave();
  return loop.result;
}

void GtkToolkit::EndModalLoop(Window& window, int result) {
  m_modalLoops.End(window, result);
  g_main_context_wakeup(nullptr);
}

void GtkToolkit::PostQuitMessage(int /*exitCode*/) {
  m_modalLoops.Quit();
  g_main_context_wakeup(nullptr);
}

int GtkToolkit::ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                               MessageBoxButtons buttons) {
  ReportMessageBox(text, caption);
  GtkWidget* parent = WidgetOf(owner);
  // Anything other than Ok and OkCancel gets Yes and No buttons.
  const GtkButtonsType shown = buttons == MessageBoxButtons::Ok         ? GTK_BUTTONS_OK
                               : buttons == MessageBoxButtons::OkCancel ? GTK_BUTTONS_OK_CANCEL
                                                                        : GTK_BUTTONS_YES_NO;
  // Modal over the owner's GtkWindow when it has one; with a null owner, or one with no window
  // yet, the dialog has no parent.
  GtkWidget* box = gtk_message_dialog_new(parent != nullptr ? GTK_WINDOW(parent) : nullptr, GTK_DIALOG_MODAL,
                                          buttons == MessageBoxButtons::Ok ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
                                          shown, "%s", Utf8Of(text).c_str());
  gtk_window_set_title(GTK_WINDOW(box), Utf8Of(caption).c_str());
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  // The default button: OK, or No for a question that changes something.
  gtk_dialog_set_default_response(GTK_DIALOG(box),
                                  buttons == MessageBoxButtons::YesNo ? GTK_RESPONSE_NO : GTK_RESPONSE_OK);
  // gtk_dialog_run spins its own nested main loop, so timers and other sources keep firing while
  // the box is open.
  const int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  switch (response) {
    case GTK_RESPONSE_OK: return kIdOk;
    case GTK_RESPONSE_YES: return kIdYes;
    case GTK_RESPONSE_NO: return kIdNo;
    // Closing the box, for example a delete-event response, counts as No for a Yes/No question and
    // as Cancel otherwise.
    default: return buttons == MessageBoxButtons::YesNo ? kIdNo : kIdCancel;
  }
}

std::unique_ptr<NativeWindow> GtkToolkit::CreateNativeWindow(Window& window, NativeWindowKind kind) {
  // Only LayeredDialog gets a GtkLayeredWindow; every other kind is hosted in a GtkHostWindow.
  if (kind == NativeWindowKind::LayeredDialog) return std::make_unique<GtkLayeredWindow>(window);
  return std::make_unique<GtkHostWindow>(window, kind);
}

std::unique_ptr<WebBrowser> GtkToolkit::CreateBrowser(Window& host, BrowserEvents& events) {
  // Null both when the host has no native window and when its native window is of another class.
  auto* hostWindow = dynamic_cast<GtkHostWindow*>(host.Native());
  if (hostWindow == nullptr) {
    // A host without a window of its own (created before it was shown) gets one now.
    host.CreateNativeWindow(NativeWindowKind::Dialog);
    hostWindow = dynamic_cast<GtkHostWindow*>(host.Native());
  }
  return std::make_unique<GtkWebBrowser>(*hostWindow, events);
}

Size GtkToolkit::ScreenSize() const {
  GdkRectangle area{};
  // The whole monitor, whereas WorkArea below asks GDK for the area left free by panels.
  gdk_monitor_get_geometry(PrimaryMonitor(), &area);
  return {area.width, area.height};
}

Rect GtkToolkit::WorkArea() const {
  GdkRectangle area{};
  gdk_monitor_get_workarea(PrimaryMonitor(), &area);
  return {area.x, area.y, area.width, area.height};
}

Point GtkToolkit::CursorPos() const {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  int x = 0;
  int y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  return {x, y};
}

void GtkToolkit::SetCursorPos(Point point) {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  gdk_device_warp(gdk_seat_get_pointer(seat), gdk_screen_get_default(), point.x, point.y);
}

std::unique_ptr<Toolkit> CreateToolkit() {
  // gtk_init_check reports a display that cannot be opened by returning false, so the caller gets
  // null instead of GTK ending the process as gtk_init would.
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  return std::make_unique<GtkToolkit>();
}

}  // namespace ui::gtk
