// Receiving the player's login address (from the page, the command line, a
// replay after the updates or the QQ platform's recommendation) and turning
// it into the game's start, or into a new update against another server.
#include "common/url_parts.h"
#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/config.h"
#include "config/launch_settings.h"
#include "config/log.h"
#include "config/message_table.h"
#include "config/parameter_string.h"
#include "deploy_profile.h"
#include "download/http_text_request.h"
#include "download/request_queue.h"
#include "update/demo_translucent_dlg.h"
#include "update/partner_platform_host.h"
#include "update/trusted_update_server.h"
#include "update/update_flags.h"
#include "web/dialog_select_server.h"

namespace {

// At the first "?"; without one the base is empty and the query is everything.
UrlParts SplitLoginAddress(const std::wstring& url) {
  return SplitAtQuestionMark(url).value_or(UrlParts{std::wstring(), url});
}

// The base of a login address becomes our update server, and the launcher
// runs what that server offers: only a server of ours may be named.
bool NamesTrustedServer(const std::wstring& url) {
  return IsTrustedUpdateServer(SplitLoginAddress(url).base);
}

void RemoveAll(std::wstring& text, const std::wstring& piece) {
  for (size_t at = text.find(piece); at != std::wstring::npos; at = text.find(piece, at)) {
    text.erase(at, piece.size());
  }
}

// The request queue calls back a plain function; the answer belongs to the window.
void ForwardRecommendedServerAnswer(CHttpTextRequest* request) {
  if (CDemoTranslucentDlg* window = CDemoTranslucentDlg::getSingletonPtr()) {
    window->OnVerifyQQServerStatus(request);
  }
}

}  // namespace

void CDemoTranslucentDlg::OnVexaLoginCallback(const std::wstring& url) {
  if (!NamesTrustedServer(url)) {
    WriteLog(L"Untrusted login address refused: " + url);
    return;
  }
  WriteLog(L"OnVexaLoginCallback " + url);
  if (CDialogSelectServer* serverDialog = CDialogSelectServer::getSingletonPtr()) serverDialog->Hide();
  m_engine.CaptureLogin(url);
  if (!G_IF_GAME_UPDATE_FINISH) {
    // The address waits in the captured login URL until the updates end.
    WriteLog(L"!G_IF_GAME_UPDATE_FINISH");
    return;
  }

  auto [base, query] = SplitLoginAddress(url);
  m_strLoginQuery = query;
  LaunchSettings::getSingleton().WriteLastResUrl(GetAgent(), base);
  // The same mapping as for the remembered server at start-up.
  if (IsTestEnvironment()) base = ToTestUpdateServerUrl(base);
  // Both sides as the downloads' parser writes them, so that only a real
  // change of server counts.
  base = TrustedUpdateServer(base).value_or(base);
  Config& config = Config::getSingleton();
  if (base != TrustedUpdateServer(config.GetResUrl()).value_or(config.GetResUrl())) {
    WriteLogF(L"资源服务器发生变化，需要重新更新! %ls != %ls", config.GetResUrl().c_str(), base.c_str());
    config.SetResUrl(base);
    // The game must come from the server the player chose; the captured
    // address is replayed once that update has finished.
    RestartUpdate();
    return;
  }
  WriteLog(L"资源服务器没有发生变化，准备启动游戏！");
  if (IsQQAgent() && IsTestEnvironment()) {
    CParamString params;
    params.Parse(m_strLoginQuery);
    params.Set(L"serverid", L"1");
    params.Set(L"ip", deploy::QQ_TEST_GAME_HOST);
    m_strLoginQuery = params.ToString();
  }
  StartGameIfAllowed();
}

std::wstring CDemoTranslucentDlg::AdjustLoginUrl(const std::wstring& url) {
  WriteLog(L"AdjustBefore " + url);
  const auto [base, query] = SplitLoginAddress(url);
  // The platform names the game server by the address's host.
  std::wstring host = base;
  RemoveAll(host, L"http://");
  RemoveAll(host, L"/");
  CParamString params;
  params.Parse(query);
  std::wstring cdn = params.Get(L"clientcdn");
  if (cdn.empty()) {
    WriteLog(L"strUrlCDN.GetLength() == 0");
    const AgentRow* platformRow = FindAgent(8);
    cdn = platformRow != nullptr ? platformRow->updateServerUrl : std::wstring();
    if (host == deploy::QQ_SPECIAL_GAME_HOST) cdn = deploy::QQ_SPECIAL_CONTENT_URL;
  }
  if (!cdn.empty()) WriteLog(L"strUrlCDN:" + cdn);
  const std::wstring adjusted =
      FormatWide(L"%ls?%ls&ip=%ls&port=8000", cdn.c_str(), query.c_str(), host.c_str());
  WriteLog(L"AdjustAfter " + adjusted);
  return adjusted;
}

void CDemoTranslucentDlg::RequestRecommendedServer() {
  const std::wstring savedHallLine = LaunchSettings::getSingleton().ReadCmdLine(GetAgent());
  const std::wstring address =
      PartnerPlatformHost() +
      FormatWide(L"/nlaucher/recommend.php?%ls&platform=qqgame&pf=qqgame", savedHallLine.c_str());
  if (CRequestQueue* queue = CRequestQueue::getSingletonPtr()) {
    queue->AddRequest(address, &ForwardRecommendedServerAnswer);
  }
  WriteLog(address);
}

void CDemoTranslucentDlg::OnVerifyQQServerStatus(CHttpTextRequest* request) {
  const std::wstring text = request->GetText();
  WriteLog(L"_OnVerifyQQServerStatus:" + text);
  if (text.empty()) {
    OnStartButtonEnabled(true);
    QueueMessageBox(GetMessage(20));
    return;
  }
  CParamUrl answer;
  answer.ParseUrl(text);
  if (answer.Get(L"qqserverstatus") == L"0") {
    OnStartButtonEnabled(true);
    QueueMessageBox(GetMessage(21));
    return;
  }
  const std::wstring address = AdjustLoginUrl(text);
  if (!NamesTrustedServer(address)) {
    // Refused by the login callback (which logs it): the player may ask
    // again, and no visit to that server is reported.
    OnVexaLoginCallback(address);
    OnStartButtonEnabled(true);
    QueueMessageBox(GetMessage(20));
    return;
  }
  OnVexaLoginCallback(address);
  ReportLastVisit(address);
}

void CDemoTranslucentDlg::ReportLastVisit(const std::wstring& url) {
  CParamUrl login;
  login.ParseUrl(url);
  const std::wstring serverId = login.Get(L"serverid");
  const std::wstring openId = login.Get(L"openid");
  if (serverId.empty() || openId.empty()) return;
  const std::wstring address =
      PartnerPlatformHost() +
      FormatWide(L"/nlaucher/lastvisit.php?serverid=%ls&openid=%ls", serverId.c_str(), openId.c_str());
  // The platform's answer does not matter; the request ends within its time limit.
  CHttpTextRequest report;
  report.Start(address, nullptr, false);
}

void CDemoTranslucentDlg::BuildLocalLastServer() {
  if (GetAgent() != 8) return;
  LaunchSettings& settings = LaunchSettings::getSingleton();
  const std::wstring last = settings.ReadLastServer(8);
  if (last.empty()) return;
  CParamString params;
  params.Parse(settings.ReadCmdLine(8));
  const std::wstring key = params.Get(L"openkey");
  if (key.empty()) return;
  const std::optional<UrlParts> parts = SplitAtQuestionMark(last);
  if (!parts) return;
  params.Parse(parts->query);
  params.Set(L"openkey", key);
  WriteLog(L"m_strQQLocalLastServer=" + parts->base + L"?" + params.ToString());
}
