// The server-selection window opened by the QQ editions' page.
#include "web/dialog_select_server.h"

#include "config/log.h"
#include "ui/toolkit.h"
#include "web/demo_standard_dlg.h"

namespace {

constexpr const wchar_t* kCloseServerListCommand = L"cmd_close://";
constexpr const wchar_t* kServerDialogCaption = L"Morvane-服务器选择";
// The dialog's client area in pixels (its template's 515 x 329 dialog units
// in the template's 8-point face), all of it the browser's.
constexpr int kServerDialogWidth = 773;
constexpr int kServerDialogHeight = 535;

}  // namespace

CDialogSelectServer::CDialogSelectServer(ui::Window* parent) : m_parent(parent) {
  SetCaption(kServerDialogCaption);
  const ui::Rect work = ui::CurrentToolkit().WorkArea();
  SetBounds({work.left + (work.width - kServerDialogWidth) / 2, work.top + (work.height - kServerDialogHeight) / 2,
             kServerDialogWidth, kServerDialogHeight});
  CreateNativeWindow(ui::NativeWindowKind::Dialog);
  m_browser = ui::CurrentToolkit().CreateBrowser(*this, *this);
  m_browser->Place({0, 0, kServerDialogWidth, kServerDialogHeight});
  m_browser->Show(true);
}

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
