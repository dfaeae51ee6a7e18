/*
 * Implements the COM container for one browser control. BrowserFrame answers the control's frame
 * queries and counts its references on the site it lives in. BrowserSite hands out its
 * client-site, in-place-site and host-UI interfaces. During in-place activation, GetWindowContext
 * gives the control the frame, the child window's client rectangle as both position and clip, and
 * the top-level window. The host-UI methods suppress the context menu, border and scroll bars,
 * swallow filtered keys, and create the script object on the first GetExternal call, keeping it
 * until the site is destroyed.
 */
#include "ui/win32/win32_browser_site.h"

#include "ui/browser_keys.h"
#include "ui/win32/win32_script_object.h"

namespace ui::win32 {

HRESULT BrowserFrame::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceUIWindow) ||
      IsEqualIID(iid, IID_IOleInPlaceFrame)) {
    *object = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT BrowserFrame::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = m_window;
  return S_OK;
}

BrowserSite::BrowserSite(HWND window, BrowserEvents& events)
    : m_window(window),
      m_events(events),
      m_frame(*static_cast<IOleClientSite*>(this), ::GetAncestor(window, GA_ROOT)) {}

BrowserSite::~BrowserSite() {
  // Drops the site's own reference to the script object that GetExternal created.
  if (m_external != nullptr) m_external->Release();
}

HRESULT BrowserSite::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
    *object = static_cast<IOleInPlaceSite*>(this);
  } else if (IsEqualIID(iid, IID_IDocHostUIHandler)) {
    *object = static_cast<IDocHostUIHandler*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT BrowserSite::GetContainer(IOleContainer** container) {
  if (container != nullptr) *container = nullptr;
  // The control has no container here: it gets null along with E_NOINTERFACE.
  return E_NOINTERFACE;
}

HRESULT BrowserSite::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = m_window;
  return S_OK;
}

HRESULT BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                      LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr || info == nullptr) {
    return E_POINTER;
  }
  *frame = &m_frame;
  // Each returned interface carries a reference; the frame's is counted on the site.
  m_frame.AddRef();
  *document = nullptr;  // the frame is the only window the control deals with
  ::GetClientRect(m_window, position);
  *clip = *position;
  info->fMDIApp = FALSE;
  info->hwndFrame = ::GetAncestor(m_window, GA_ROOT);
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

HRESULT BrowserSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  // Handled: the page never shows the browser's menu.
  return S_OK;
}

HRESULT BrowserSite::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) return E_POINTER;
  info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

HRESULT BrowserSite::TranslateAccelerator(LPMSG message, const GUID* /*group*/, DWORD /*command*/) {
  // Only key presses are examined; S_FALSE lets the browser handle everything else itself.
  if (message == nullptr || message->message != WM_KEYDOWN) return S_FALSE;
  const auto key = static_cast<uint32_t>(message->wParam);
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  // Handled means swallowed: no reload, no open-location, print or new window.
  if (IsSwallowedBrowserKey(key, control) || m_events.FilterKey(key)) return S_OK;
  return S_FALSE;
}

HRESULT BrowserSite::GetExternal(IDispatch** external) {
  if (external == nullptr) return E_POINTER;
  if (m_external == nullptr) m_external = new ScriptObject(m_events, m_events.ScriptObjectMembers());
  *external = m_external;
  m_external->AddRef();
  return S_OK;
}

}  // namespace ui::win32
