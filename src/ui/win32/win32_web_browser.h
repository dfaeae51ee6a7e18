// The browser on Windows: the system's web browser control, hosted in a
// child window of its host (the companion or the server list) through the
// container site of win32_browser_site.h, its events taken by an event sink.
// A machine where the control cannot be created gets a browser that shows
// nothing and does nothing (and says so in the log).
#pragma once
#include "ui/web_browser.h"
#include "ui/win32/win32_headers.h"

#include <exdisp.h>
#include <ole2.h>

namespace ui::win32 {

class BrowserEventSink;
class BrowserSite;
class Win32HostWindow;
class Win32Toolkit;

class Win32WebBrowser : public WebBrowser {
 public:
  Win32WebBrowser(Win32Toolkit& toolkit, Win32HostWindow& host, BrowserEvents& events);
  ~Win32WebBrowser() override;
  Win32WebBrowser(const Win32WebBrowser&) = delete;
  Win32WebBrowser& operator=(const Win32WebBrowser&) = delete;

  void Navigate(const std::wstring& url) override;
  void Refresh() override;
  void SetSilent(bool silent) override;
  bool ExecScript(const std::wstring& script) override;
  void Show(bool visible) override;
  void Place(const Rect& bounds) override;

  // Whether the control was created and is active in its window.
  bool IsActive() const { return m_browser != nullptr; }
  HWND Window() const { return m_window; }
  IWebBrowser2* Control() const { return m_browser; }
  // The site the control talks to (for tests of the host's answers).
  BrowserSite* Site() const { return m_site; }

  // Whether a message for this window is one of the browser's.
  bool Contains(HWND hwnd) const;
  // Offers a key message to the control; true when it took it.
  bool OfferKey(MSG& message);

 private:
  bool Activate();
  void Connect();

  Win32Toolkit& m_toolkit;
  HWND m_window = nullptr;
  BrowserSite* m_site = nullptr;
  BrowserEventSink* m_sink = nullptr;
  IOleObject* m_object = nullptr;
  IWebBrowser2* m_browser = nullptr;
  IConnectionPoint* m_connectionPoint = nullptr;
  DWORD m_cookie = 0;
};

}  // namespace ui::win32
