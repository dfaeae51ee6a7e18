/*
 * Hosts the system's web browser control in a child window made for each browser. The constructor
 * creates that window, the container site and the event sink. Activate then creates the control,
 * gives it the site and activates it in place, and Connect subscribes the sink to the control's
 * events. Only a browser whose Activate succeeded registers with the toolkit, which offers it key
 * messages through Contains and OfferKey. Each public operation checks m_object or m_browser
 * first, so a browser whose control could not be made does nothing.
 */
#include "ui/win32/win32_web_browser.h"

#include <mshtml.h>
#include <ocidl.h>
#include <oleauto.h>

#include "common/wide_format.h"
#include "config/log.h"
#include "ui/win32/win32_browser_event_sink.h"
#include "ui/win32/win32_browser_site.h"
#include "ui/win32/win32_host_window.h"
#include "ui/win32/win32_toolkit.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kBrowserWindowClass[] = L"ZnBrowserHost";

HWND NewBrowserWindow(HWND parent) {
  // The class is registered on the first call only; the static's initializer never runs again,
  // even when registration failed.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kBrowserWindowClass;
    return ::RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
  // The window starts with zero size; Place gives it its real bounds. WS_CLIPCHILDREN keeps it
  // from painting over the control's own child windows.
  return ::CreateWindowExW(0, kBrowserWindowClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                           parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

// A BSTR for the length of a call.
class Bstr {
 public:
  // SysAllocStringLen is given the length, so the whole string is copied, embedded null characters
  // included.
  explicit Bstr(const std::wstring& text) : m_text(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { ::SysFreeString(m_text); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return m_text; }

 private:
  BSTR m_text;
};

// Nulling after Release lets the destructor call this on pointers that a failure path already
// cleared, without a second Release.
template <typename T>
void ReleaseAndClear(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace

Win32WebBrowser::Win32WebBrowser(Win32Toolkit& toolkit, Win32HostWindow& host, BrowserEvents& events)
    : m_toolkit(toolkit), m_window(NewBrowserWindow(host.Handle())) {
  // The site and sink exist before Activate and Connect hand them to the control. They are made
  // even when activation fails, and the destructor releases them either way.
  m_site = new BrowserSite(m_window, events);
  m_sink = new BrowserEventSink(events);
  // A failed activation skips Connect and registration; the browser object stays but is inert.
  if (!Activate()) return;
  Connect();
  m_toolkit.AddBrowser(this);
}

Win32WebBrowser::~Win32WebBrowser() {
  m_toolkit.RemoveBrowser(this);
  // m_cookie is only meaningful while m_connectionPoint is set, because Connect clears the point
  // when Advise fails.
  if (m_connectionPoint != nullptr) m_connectionPoint->Unadvise(m_cookie);
  ReleaseAndClear(m_connectionPoint);
  ReleaseAndClear(m_browser);
  // The control is deactivated, closed and cut off from its site before the site and sink are
  // released below, so it keeps no pointer to them.
  if (m_object != nullptr) {
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(m_object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
      inPlace->InPlaceDeactivate();
      inPlace->Release();
    }
    m_object->Close(OLECLOSE_NOSAVE);
    m_object->SetClientSite(nullptr);
  }
  ReleaseAndClear(m_object);
  ReleaseAndClear(m_sink);
  ReleaseAndClear(m_site);
  // The window goes last because the control was activated inside it.
  if (m_window != nullptr) ::DestroyWindow(m_window);
}

bool Win32WebBrowser::Activate() {
  const HRESULT created = ::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                             reinterpret_cast<void**>(&m_object));
  // m_object is reset so that every other method sees no control.
  if (FAILED(created) || m_object == nullptr) {
    m_object = nullptr;
    WriteLog(FormatWide(L"WebBrowser: the browser control cannot be created (0x%08lX)",
                        static_cast<unsigned long>(created)));
    return false;
  }
  m_object->SetClientSite(static_cast<IOleClientSite*>(m_site));
  ::OleSetContainedObject(m_object, TRUE);
  RECT area{};
  ::GetClientRect(m_window, &area);
  const HRESULT activated =
      m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site), 0, m_window, &area);
  if (FAILED(activated) ||
      FAILED(m_object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_browser)))) {
    // m_object stays set, so the destructor still closes the half-activated control.
    m_browser = nullptr;
    WriteLog(FormatWide(L"WebBrowser: the browser control cannot be activated (0x%08lX)",
                        static_cast<unsigned long>(activated)));
    return false;
  }
  return true;
}

// A failure here leaves a working browser without events, and m_connectionPoint stays null.
void Win32WebBrowser::Connect() {
  IConnectionPointContainer* container = nullptr;
  if (FAILED(m_browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) return;
  if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_connectionPoint)) &&
      FAILED(m_connectionPoint->Advise(static_cast<IDispatch*>(m_sink), &m_cookie))) {
    ReleaseAndClear(m_connectionPoint);
  }
  container->Release();
}

void Win32WebBrowser::Navigate(const std::wstring& url) {
  if (m_browser == nullptr) return;
  Bstr address(url);
  // One VT_EMPTY variant serves as flags, target frame, post data and headers, meaning none of
  // them.
  VARIANT empty;
  ::VariantInit(&empty);
  m_browser->Navigate(address.get(), &empty, &empty, &empty, &empty);
}

void Win32WebBrowser::Refresh() {
  if (m_browser != nullptr) m_browser->Refresh();
}

void Win32WebBrowser::SetSilent(bool silent) {
  // Script errors and the browser's other dialogs are not shown.
  if (m_browser != nullptr) m_browser->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE);
}

// Returns true once execScript has been called, whatever the script did.
bool Win32WebBrowser::ExecScript(const std::wstring& script) {
  if (m_browser == nullptr) return false;
  IDispatch* document = nullptr;
  if (FAILED(m_browser->get_Document(&document)) || document == nullptr) return false;
  IHTMLDocument2* html = nullptr;
  IHTMLWindow2* window = nullptr;
  bool ran = false;
  // The chain stops at the first failure; the releases below skip whichever pointers stayed null.
  if (SUCCEEDED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html))) &&
      SUCCEEDED(html->get_parentWindow(&window)) && window != nullptr) {
    Bstr code(script);
    Bstr language(L"JScript");
    VARIANT result;
    ::VariantInit(&result);
    // The script's own outcome is not examined: a page without the function fails silently.
    window->execScript(code.get(), language.get(), &result);
    ::VariantClear(&result);
    ran = true;
  }
  ReleaseAndClear(window);
  ReleaseAndClear(html);
  document->Release();
  return ran;
}

void Win32WebBrowser::Show(bool visible) { ::ShowWindow(m_window, visible ? SW_SHOW : SW_HIDE); }

// The window moves in its parent's coordinates, but the control's rectangle is relative to that
// window. For example, bounds {100, 50, 640, 480} put the window at 100,50 and give the control
// the RECT {0, 0, 640, 480}, whose right and bottom equal width and height.
void Win32WebBrowser::Place(const Rect& bounds) {
  ::MoveWindow(m_window, bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
  if (m_object == nullptr) return;
  IOleInPlaceObject* inPlace = nullptr;
  if (SUCCEEDED(m_object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
    RECT area{0, 0, bounds.width, bounds.height};
    inPlace->SetObjectRects(&area, &area);
    inPlace->Release();
  }
}

// Descendants count too, since the control creates child windows of its own.
bool Win32WebBrowser::Contains(HWND hwnd) const {
  return hwnd != nullptr && (hwnd == m_window || ::IsChild(m_window, hwnd));
}

bool Win32WebBrowser::OfferKey(MSG& message) {
  if (m_object == nullptr) return false;
  IOleInPlaceActiveObject* active = nullptr;
  if (FAILED(m_object->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active)))) return false;
  // Only S_OK counts as taken; S_FALSE or an error returns false.
  const bool taken = active->TranslateAccelerator(&message) == S_OK;
  active->Release();
  return taken;
}

}  // namespace ui::win32
