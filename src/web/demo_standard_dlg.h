// The companion dialog over the main window: it shows the agent's login page
// and the status labels, and turns the page's navigations into commands for
// the launcher (the login, the server-selection window).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/singleton.h"
#include "ui/standard_dialog.h"
#include "ui/translucent_static.h"
#include "ui/web_browser.h"
#include "web/companion_host.h"
#include "web/imp_idispatch.h"

inline constexpr int kIdCompanionBrowser = 1014;
inline constexpr int kIdLabelStatus = 1019;     // loading text, speed, "updates done"
inline constexpr int kIdLabelVersion = 1021;    // the version text
inline constexpr int kIdLabelUnpacking = 1024;  // unpacking, then "updates done"
inline constexpr int kIdLabelRemaining = 1025;  // remaining time
inline constexpr int kIdLabelDrive = 1027;      // the install drive

class CDemoStandardDlg : public CStandardDialog,
                         public Singleton<CDemoStandardDlg>,
                         public ui::BrowserEvents {
 public:
  CDemoStandardDlg(ui::Window* parent, ICompanionHost& host);
  ~CDemoStandardDlg() override;

  using Singleton<CDemoStandardDlg>::getSingleton;
  using Singleton<CDemoStandardDlg>::getSingletonPtr;

  // Creates the browser, places it and the labels, gives the labels their
  // first texts and loads the login page.
  bool OnInitDialog() override;

  // Browser events (navigation_commands.cpp).
  void BeforeNavigate2(const std::wstring& url, bool& cancel);
  void DocumentComplete(const std::wstring& url);
  void NewWindow3(bool& cancel);
  // Tells the portal page that the updates are finished.
  void NotifyPortalUpdateFinished();

  // The login page's address for this edition.
  std::wstring BuildLoginPageUrl() const;

  CTranslucentStatic& Label(int id);
  // Null until the dialog is initialised.
  ui::WebBrowser* Browser() { return m_browser.get(); }
  int NewWindowRefusals() const { return m_nNewWindowRefusals; }

 private:
  // ui::BrowserEvents: the browser's events reach the handlers above.
  void OnBeforeNavigate(const std::wstring& url, bool& cancel) override { BeforeNavigate2(url, cancel); }
  void OnDocumentComplete(const std::wstring& url) override { DocumentComplete(url); }
  void OnNewWindow(bool& cancel) override { NewWindow3(cancel); }
  std::vector<ui::ScriptMember> ScriptObjectMembers() override { return ExposedScriptMembers(); }

  ICompanionHost& m_host;
  std::unique_ptr<ui::WebBrowser> m_browser;
  bool m_bHasDocument = false;
  CTranslucentStatic m_lblStatus{kIdLabelStatus};
  CTranslucentStatic m_lblUnpacking{kIdLabelUnpacking};
  CTranslucentStatic m_lblRemaining{kIdLabelRemaining};
  CTranslucentStatic m_lblDrive{kIdLabelDrive};
  CTranslucentStatic m_lblVersion{kIdLabelVersion};
  int m_nNewWindowRefusals = 0;
};

// True when the address holds every keyword of a login address for the agent.
bool IsLoginUrl(const std::wstring& url, int agent);
