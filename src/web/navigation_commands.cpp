// The page talks to the launcher by navigating: commands and login addresses
// are cancelled and acted on, every other navigation proceeds.
#include <array>
#include <string>
#include <vector>

#include "config/agent_table.h"
#include "config/launch_settings.h"
#include "config/log.h"
#include "deploy_profile.h"
#include "web/demo_standard_dlg.h"
#include "web/dialog_select_server.h"

namespace {

constexpr const wchar_t* kOpenServerListCommand = L"cmd_url://";

using KeywordSet = std::vector<std::wstring>;

const KeywordSet& PlatformSet() {
  static const KeywordSet set{L"openid", L"openkey", L"platform", L"servername", L"serverid"};
  return set;
}
const KeywordSet& AccountSet() {
  static const KeywordSet set{L"account", L"password"};
  return set;
}
const KeywordSet& SignedSet() {
  static const KeywordSet set{L"ip", L"port", L"userid", L"fatigue", L"signature"};
  return set;
}
const KeywordSet& UidSet() {
  static const KeywordSet set{L"ip", L"port", L"uid", L"agent", L"sign"};
  return set;
}

// Plain containment, case-sensitive: the page decides how it spells a login.
bool ContainsAll(const std::wstring& url, const KeywordSet& keywords) {
  for (const std::wstring& keyword : keywords) {
    if (url.find(keyword) == std::wstring::npos) return false;
  }
  return true;
}

}  // namespace

bool IsLoginUrl(const std::wstring& url, int agent) {
  if (IsQQAgentId(agent)) return ContainsAll(url, PlatformSet());
  if (agent == 1) return ContainsAll(url, AccountSet());
  return ContainsAll(url, SignedSet()) || ContainsAll(url, UidSet());
}

void CDemoStandardDlg::BeforeNavigate2(const std::wstring& url, bool& cancel) {
  WriteLog(L"BeforeNavigate2:" + url);
  const int agent = GetAgent();
  if (IsQQAgentId(agent)) {
    const size_t command = url.find(kOpenServerListCommand);
    if (command != std::wstring::npos) {
      cancel = true;
      CDialogSelectServer::navigate(url.substr(command + std::wstring(kOpenServerListCommand).size()));
      return;
    }
  }
  if (!IsLoginUrl(url, agent)) return;

  cancel = true;
  WriteLog(url);
  // Only the first login counts; later ones are dropped with the navigation.
  if (m_host.HasCapturedLogin()) return;
  std::wstring login = url;
  if (IsQQAgentId(agent)) {
    LaunchSettings::getSingleton().WriteLastServer(agent, login);
    login = m_host.AdjustLoginUrl(login);
  }
  m_host.OnLoginAddress(login);
}

void CDemoStandardDlg::DocumentComplete(const std::wstring& url) {
  m_bHasDocument = true;
  if (m_host.UpdatesFinished() && url.find(deploy::PORTAL_HOST) != std::wstring::npos) {
    NotifyPortalUpdateFinished();
  }
}

void CDemoStandardDlg::NewWindow3(bool& cancel) {
  // After three refusals the page's new windows are let through.
  if (m_nNewWindowRefusals >= 3) return;
  ++m_nNewWindowRefusals;
  cancel = true;
  if (m_browser) m_browser->Refresh();
}

void CDemoStandardDlg::NotifyPortalUpdateFinished() {
  if (GetAgent() != 2 || !m_bHasDocument || !m_browser) return;
  // A page without the function simply ignores the call.
  m_browser->ExecScript(L"fnLaunchUpdateFinish()");
}
