// The server-selection window opened by the QQ editions' page.
#include "web/dialog_select_server.h"

#include "config/log.h"
#include "ui/toolkit.h"
#include "web/demo_standard_dlg.h"

namespace {

constexpr const wchar_t* kCloseServerListCommand = L"cmd_close://";

}  // namespace

CDialogSelectServer::CDialogSelectServer(ui::Window* parent)
    : m_parent(parent), m_browser(ui::CurrentToolkit().CreateBrowser(*this, *this)) {}

CDialogSelectServer::~CDialogSelectServer() = default;

void CDialogSelectServer::navigate(const std::wstring& url) {
  CDialogSelectServer* dialog = getSingletonPtr();
  if (dialog == nullptr) {
    // Owned by the main window, which deletes it when it goes away.
    CDemoStandardDlg* companion = CDemoStandardDlg::getSingletonPtr();
    dialog = new CDialogSelectServer(companion != nullptr ? companion->Parent() : nullptr);
  }
  dialog->Show();
  WriteLog(L"CDialogSelectServer::navigate " + url);
  dialog->Browser().Navigate(url);
}

void CDialogSelectServer::BeforeNavigate2(const std::wstring& url, bool& cancel) {
  // Every command and login of the companion's page works here too.
  if (CDemoStandardDlg* companion = CDemoStandardDlg::getSingletonPtr()) {
    companion->BeforeNavigate2(url, cancel);
  }
  if (url.find(kCloseServerListCommand) != std::wstring::npos) {
    cancel = true;
    // Hidden, not destroyed: the next "cmd_url://" shows it again.
    Hide();
  }
}
