// The server-selection window opened by the QQ editions' page.
#include "web/dialog_select_server.h"

#include "config/log.h"
#include "update/demo_translucent_dlg.h"
#include "web/demo_standard_dlg.h"

namespace {

constexpr const wchar_t* kCloseServerListCommand = L"cmd_close://";

}  // namespace

void CDialogSelectServer::navigate(const std::wstring& url) {
  CDialogSelectServer* dialog = getSingletonPtr();
  if (dialog == nullptr) {
    // Owned by the main window, which deletes it when it goes away.
    dialog = new CDialogSelectServer(CDemoTranslucentDlg::getSingletonPtr());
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
