// The server-selection window that the QQ editions' page opens with
// "cmd_url://": one per process, created on first use, then shown and hidden.
#pragma once
#include <memory>
#include <string>

#include "common/singleton.h"
#include "ui/web_browser.h"
#include "ui/window.h"
#include "web/imp_idispatch.h"

class CDialogSelectServer : public ui::Window,
                            public Singleton<CDialogSelectServer>,
                            public ui::BrowserEvents {
 public:
  explicit CDialogSelectServer(ui::Window* parent);
  ~CDialogSelectServer() override;

  using Singleton<CDialogSelectServer>::getSingleton;
  using Singleton<CDialogSelectServer>::getSingletonPtr;

  // Creates the window when needed (owned by the main window, the companion's
  // parent), shows it and loads the address in its browser.
  static void navigate(const std::wstring& url);
  // Its browser's navigation event: the companion's commands, then "cmd_close://".
  void BeforeNavigate2(const std::wstring& url, bool& cancel);

  ui::WebBrowser& Browser() { return *m_browser; }
  // Closing the window only hides it; the next "cmd_url://" shows it again.
  void OnCloseRequest() override { Hide(); }

 private:
  void OnBeforeNavigate(const std::wstring& url, bool& cancel) override { BeforeNavigate2(url, cancel); }
  void OnDocumentComplete(const std::wstring& /*url*/) override {}
  void OnNewWindow(bool& /*cancel*/) override {}
  std::vector<ui::ScriptMember> ScriptObjectMembers() override { return ExposedScriptMembers(); }

  ui::Window* m_parent;
  std::unique_ptr<ui::WebBrowser> m_browser;
};
