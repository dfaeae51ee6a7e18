// The companion dialog: labels, login page and the address it is loaded from.
#include "web/demo_standard_dlg.h"

#include <string>
#include <vector>

#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/config.h"
#include "config/install_folder.h"
#include "config/launch_settings.h"
#include "config/log.h"
#include "config/message_table.h"
#include "ui/toolkit.h"

namespace {

constexpr int kCompanionTemplate = 103;
// Pure green (RGB 0, 255, 0) is see-through, so the main window shows around the page.
constexpr unsigned kColorKeyGreen = 0x00FF00;

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

CDemoStandardDlg::CDemoStandardDlg(ui::Window* parent, ICompanionHost& host)
    : CStandardDialog(kCompanionTemplate, kColorKeyGreen, parent), m_host(host) {}

CDemoStandardDlg::~CDemoStandardDlg() = default;

bool CDemoStandardDlg::OnInitDialog() {
  CStandardDialog::OnInitDialog();
  m_browser = ui::CurrentToolkit().CreateBrowser(*this, *this);
  // The hall edition's page is shorter and sits slightly lower and further right.
  if (GetAgent() == 8) {
    m_browser->Place({434, 169, 700, 338});
  } else {
    m_browser->Place({432, 168, 700, 410});
  }
  for (CTranslucentStatic* label : {&m_lblStatus, &m_lblUnpacking, &m_lblVersion, &m_lblRemaining, &m_lblDrive}) {
    AddLabel(label);
  }
  m_lblStatus.Place({505, 605, 400, 15});
  m_lblUnpacking.Place({505, 605, 400, 15});
  m_lblVersion.Place({900, 605, 400, 15});
  m_lblRemaining.Place({630, 605, 200, 15});
  m_lblDrive.Place({465, 606, 60, 15});

  m_lblStatus.SetText(GetMessage(2));
  m_lblUnpacking.SetText(L"");
  m_lblVersion.SetText(L"");
  m_lblRemaining.SetText(L"");
  const std::wstring installFolder = GetInstallFolder();
  m_lblDrive.SetText(FormatWide(L"%lc:\\...", installFolder.empty() ? L'C' : installFolder[0]));

  const std::wstring address = BuildLoginPageUrl();
  if (!Config::getSingleton().GetLoginUrl().empty()) {
    m_browser->Navigate(address);
    m_browser->SetSilent(true);
    m_browser->Show(true);
  } else {
    // Editions without a login page start the game as soon as it is current.
    m_browser->Show(false);
  }
  WriteLog(L"Navigate:" + address);
  return true;
}

std::wstring CDemoStandardDlg::BuildLoginPageUrl() const {
  std::wstring address = Config::getSingleton().GetLoginUrl();
  const int agent = GetAgent();
  if (agent == 4) {
    for (const std::string& mac : m_host.MacAddressList()) address += Widen(mac);
  } else if (agent == 5 || agent == 21) {
    address += LaunchSettings::getSingleton().ReadPos(agent);
  } else if (IsQQAgentId(agent)) {
    address += L"?" + LaunchSettings::getSingleton().ReadCmdLine(agent) + L"&platform=qqgame&pf=qqgame";
  }
  return address;
}

CTranslucentStatic& CDemoStandardDlg::Label(int id) {
  switch (id) {
    case kIdLabelStatus: return m_lblStatus;
    case kIdLabelUnpacking: return m_lblUnpacking;
    case kIdLabelRemaining: return m_lblRemaining;
    case kIdLabelDrive: return m_lblDrive;
    case kIdLabelVersion: return m_lblVersion;
    default: break;
  }
  // An id the dialog does not have gets a label that is never shown, so a
  // caller's mistake changes nothing the player sees.
  static CTranslucentStatic unbound{0};
  unbound.SetText(L"");
  return unbound;
}
