// The browser on a GTK desktop: a WebKitWebView in its host window, with the
// launcher's rules for every page: navigations (links, forms, script, frames)
// are offered to the host first, new windows too; no context menu; F5 and
// Ctrl+O/P/N do nothing; window.external is the launcher's script object in
// every frame; a silent browser shows no script dialogs.
#pragma once
#include <webkit2/webkit2.h>

#include "ui/gtk/gtk_host_window.h"
#include "ui/web_browser.h"

namespace ui::gtk {

class GtkWebBrowser : public WebBrowser {
 public:
  GtkWebBrowser(GtkHostWindow& host, BrowserEvents& events);
  ~GtkWebBrowser() override;
  GtkWebBrowser(const GtkWebBrowser&) = delete;
  GtkWebBrowser& operator=(const GtkWebBrowser&) = delete;

  void Navigate(const std::wstring& url) override;
  void Refresh() override;
  void SetSilent(bool silent) override { m_silent = silent; }
  bool ExecScript(const std::wstring& script) override;
  void Show(bool visible) override;
  void Place(const Rect& bounds) override;

  WebKitWebView* View() const { return m_view; }

  // WebKit's signals.
  gboolean DecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  GtkWidget* CreatePopup(WebKitNavigationAction* action);
  void LoadChanged(WebKitLoadEvent event);
  gboolean ScriptDialog() const { return m_silent ? TRUE : FALSE; }
  gboolean Key(GdkEventKey* event);
  void ScriptMessage(WebKitJavascriptResult* message);

 private:
  GtkHostWindow& m_host;
  BrowserEvents& m_events;
  WebKitUserContentManager* m_content;
  WebKitWebView* m_view;
  bool m_silent = false;
  // A new window the host allowed while deciding on a link's target; the
  // engine asks to create it right after.
  bool m_newWindowAllowed = false;
};

// The document-start script that defines window.external from the members.
std::string ExternalObjectScript(const std::vector<ScriptMember>& members);

}  // namespace ui::gtk
