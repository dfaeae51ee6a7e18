#include "ui/win32/win32_toolkit.h"

#include <algorithm>
#include <commctrl.h>
#include <ole2.h>

#include "platform/termination_request.h"
#include "ui/win32/win32_host_window.h"
#include "ui/win32/win32_layered_window.h"
#include "ui/win32/win32_web_browser.h"
#include "ui/window.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kMessageWindowClass[] = L"ZnToolkitMessages";
// How long a loop waits before it looks for a request to end the process
// again (a console's Ctrl+C reaches no window).
constexpr DWORD kTerminationPollMs = 100;
// The system's own timer message (caret blinking, menus): like paints, it
// does not make the loop idle again.
constexpr UINT kSystemTimerMessage = 0x0118;

Win32Toolkit* g_active = nullptr;

LRESULT CALLBACK MessageWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    if (g_active != nullptr) g_active->DeliverTimer(hwnd, wParam);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND NewMessageWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = MessageWindowProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kMessageWindowClass;
  ::RegisterClassExW(&windowClass);
  return ::CreateWindowExW(0, kMessageWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

Win32Toolkit::Win32Toolkit() {
  // The list choice's controls in the look the program's manifest asks for.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  // The browser control needs OLE on this (the UI) thread.
  m_oleStarted = SUCCEEDED(::OleInitialize(nullptr));
  m_messageWindow = NewMessageWindow();
  g_active = this;
}

Win32Toolkit::~Win32Toolkit() {
  for (const auto& [key, slot] : m_timers) ::KillTimer(slot.hwnd, slot.nativeId);
  if (g_active == this) g_active = nullptr;
  ::DestroyWindow(m_messageWindow);
  if (m_oleStarted) ::OleUninitialize();
}

Win32Toolkit* Win32Toolkit::Active() { return g_active; }

void Win32Toolkit::SetTimer(Window& window, uint32_t id, uint32_t periodMs) {
  KillTimer(window, id);
  // A window with a system window keeps its timers there, under their own
  // ids; one without (not shown yet, or never) borrows the toolkit's.
  TimerSlot slot;
  slot.hwnd = HandleOf(&window);
  if (slot.hwnd != nullptr) {
    slot.nativeId = id;
  } else {
    slot.hwnd = m_messageWindow;
    slot.nativeId = m_nextSpareId++;
  }
  if (::SetTimer(slot.hwnd, slot.nativeId, periodMs, nullptr) == 0) return;
  m_timers[{&window, id}] = slot;
  m_timersByHandle[{slot.hwnd, slot.nativeId}] = {&window, id};
}

void Win32Toolkit::KillTimer(Window& window, uint32_t id) {
  const auto it = m_timers.find({&window, id});
  if (it == m_timers.end()) return;
  ::KillTimer(it->second.hwnd, it->second.nativeId);
  m_timersByHandle.erase({it->second.hwnd, it->second.nativeId});
  m_timers.erase(it);
}

void Win32Toolkit::KillAllTimers(Window& window) {
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->first.first == &window) {
      ::KillTimer(it->second.hwnd, it->second.nativeId);
      m_timersByHandle.erase({it->second.hwnd, it->second.nativeId});
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
}

void Win32Toolkit::DeliverTimer(HWND hwnd, UINT_PTR nativeId) {
  const auto it = m_timersByHandle.find({hwnd, nativeId});
  // A WM_TIMER already queued when its timer stopped is not delivered.
  if (it == m_timersByHandle.end()) return;
  const TimerKey key = it->second;
  key.first->OnTimer(key.second);
}

void Win32Toolkit::AddBrowser(Win32WebBrowser* browser) { m_browsers.push_back(browser); }

void Win32Toolkit::RemoveBrowser(Win32WebBrowser* browser) {
  m_browsers.erase(std::remove(m_browsers.begin(), m_browsers.end(), browser), m_browsers.end());
}

bool Win32Toolkit::PreTranslate(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  // A key for a page goes to its browser first: the browser's own keys (Tab
  // between fields, Enter in a form) and, through the host's handler, the
  // keys the launcher swallows. No dialog manager sees Escape or Enter, so
  // neither ever closes a window.
  for (Win32WebBrowser* browser : m_browsers) {
    if (browser->Contains(message.hwnd)) return browser->OfferKey(message);
  }
  return false;
}

int Win32Toolkit::RunModalLoop(Window& window) {
  ModalLoops::Loop loop;
  m_modalLoops.Enter(loop, window);
  bool idle = true;
  while (!loop.ended) {
    MSG message{};
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Everything that was waiting has been dealt with: the idle
      // notification, once, until another message arrives.
      if (idle) {
        idle = false;
        window.OnKickIdle();
        continue;
      }
      // Without a window to close, a termination request stands for the close box.
      if (os::TakeTerminationRequest()) {
        window.OnCloseRequest();
        continue;
      }
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kTerminationPollMs, QS_ALLINPUT);
      continue;
    }
    if (message.message == WM_QUIT) {
      // Someone posted the system's quit: this loop ends, and so do the
      // loops around it, as they would see the message too.
      m_modalLoops.Quit();
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (!PreTranslate(message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (message.message != WM_PAINT && message.message != kSystemTimerMessage) idle = true;
  }
  m_modalLoops.Leave();
  return loop.result;
}

void Win32Toolkit::EndModalLoop(Window& window, int result) {
  m_modalLoops.End(window, result);
  Wake();
}

void Win32Toolkit::PostQuitMessage(int /*exitCode*/) {
  // Not the system's quit message: a message box open meanwhile would take
  // it for itself and close. The loop ends when control comes back to it.
  m_modalLoops.Quit();
  Wake();
}

void Win32Toolkit::Wake() const { ::PostMessageW(m_messageWindow, WM_NULL, 0, 0); }

int Win32Toolkit::ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                                 MessageBoxButtons buttons) {
  ReportMessageBox(text, caption);
  UINT style = MB_OK;
  if (buttons == MessageBoxButtons::OkCancel) style = MB_OKCANCEL;
  // A question that changes something defaults to No.
  if (buttons == MessageBoxButtons::YesNo) style = MB_YESNO | MB_DEFBUTTON2;
  const int answer = ::MessageBoxW(HandleOf(owner), text.c_str(), caption.c_str(), style);
  if (answer != 0) return answer;
  // The box could not be shown: the answer its default button gives.
  return buttons == MessageBoxButtons::YesNo ? kIdNo : kIdOk;
}

std::unique_ptr<NativeWindow> Win32Toolkit::CreateNativeWindow(Window& window, NativeWindowKind kind) {
  if (kind == NativeWindowKind::LayeredDialog) return std::make_unique<Win32LayeredWindow>(window);
  return std::make_unique<Win32HostWindow>(window, kind);
}

std::unique_ptr<WebBrowser> Win32Toolkit::CreateBrowser(Window& host, BrowserEvents& events) {
  auto* hostWindow = dynamic_cast<Win32HostWindow*>(host.Native());
  if (hostWindow == nullptr) {
    // A host without a window of its own (created before it was shown) gets one now.
    host.CreateNativeWindow(NativeWindowKind::Dialog);
    hostWindow = dynamic_cast<Win32HostWindow*>(host.Native());
  }
  return std::make_unique<Win32WebBrowser>(*this, *hostWindow, events);
}

Size Win32Toolkit::ScreenSize() const { return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; }

Rect Win32Toolkit::WorkArea() const {
  RECT area{};
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
    const Size screen = ScreenSize();
    return {0, 0, screen.width, screen.height};
  }
  return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

Point Win32Toolkit::CursorPos() const {
  POINT point{};
  ::GetCursorPos(&point);
  return {point.x, point.y};
}

void Win32Toolkit::SetCursorPos(Point point) { ::SetCursorPos(point.x, point.y); }

std::unique_ptr<Toolkit> CreateToolkit() { return std::make_unique<Win32Toolkit>(); }

}  // namespace ui::win32
