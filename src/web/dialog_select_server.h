// The server-selection window that the QQ editions' page opens with
// "cmd_url://": one per process, created on first use, then shown and hidden.
#pragma once
#include <string>

#include "common/singleton.h"
#include "ui/web_browser.h"
#include "ui/window.h"

class CDialogSelectServer : public ui::Window, public Singleton<CDialogSelectServer> {
 public:
  explicit CDialogSelectServer(ui::Window* parent) : m_parent(parent) {}

  using Singleton<CDialogSelectServer>::getSingleton;
  using Singleton<CDialogSelectServer>::getSingletonPtr;

  // Creates the window when needed (owned by the main window), shows it and
  // loads the address in its browser.
  static void navigate(const std::wstring& url);
  // Its browser's navigation event: the companion's commands, then "cmd_close://".
  void BeforeNavigate2(const std::wstring& url, bool& cancel);

  ui::WebBrowser& Browser() { return m_browser; }

 private:
  ui::Window* m_parent;
  ui::WebBrowser m_browser;
};
