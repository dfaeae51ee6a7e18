/*
 * Settles this run's agent id and its addresses. The constructor starts from the built-in id,
 * otherwise falls back to LaunchAgent.txt and then to 2, and records the chosen id in the file. It
 * logs the id before and after that fallback. When the test marker exists, the row's update server
 * address moves to the test host.
 */
#include "config/config.h"

#include "config/agent_table.h"
#include "config/build_constants.h"
#include "config/file_names.h"
#include "config/install_folder.h"
#include "config/log.h"
#include "deploy_profile.h"
#include "platform/private_profile.h"

namespace {

// Replaces `origin` (scheme://host[:port]) at the start of `url` by `replacement`.
bool ReplaceOrigin(std::wstring& url, const std::wstring& origin, const std::wstring& replacement) {
  if (origin.empty() || url.compare(0, origin.size(), origin) != 0) return false;
  // The origin must end where the address's host part ends.
  if (url.size() > origin.size() && url[origin.size()] != L'/') return false;
  url.replace(0, origin.size(), replacement);
  return true;
}

}  // namespace

std::wstring ToTestUpdateServerUrl(const std::wstring& url) {
  std::wstring result = url;
  // Drops the last character, expected to be the slash, so base/patch/ becomes base/patch_rsync/;
  // an empty address becomes just _rsync/.
  if (!result.empty()) result.pop_back();
  result += L"_rsync/";
  if (!ReplaceOrigin(result, deploy::PRODUCTION_HOST_1, deploy::TEST_UPDATE_HOST)) {
    // The second production origin is tried only when the first does not match; an address on
    // neither host keeps its origin.
    ReplaceOrigin(result, deploy::PRODUCTION_HOST_2, deploy::TEST_UPDATE_HOST);
  }
  return result;
}

Config::Config() {
  int agent = BuiltInAgentId();
  CacheAgentId(agent);
  WriteLogF(L"Code m_Agent=%d", agent);
  if (agent != 0) {
    WriteLaunchAgentFile(agent);
  } else {
    agent = ReadLaunchAgentFile();
    if (agent == 0) {
      WriteLaunchAgentFile(2);
      agent = 2;
    }
    // Cached again because the first CacheAgentId call stored 0.
    CacheAgentId(agent);
  }
  WriteLogF(L"Runtime m_Agent=%d", agent);

  // An id without a row leaves both addresses empty.
  if (const AgentRow* row = FindAgent(agent)) {
    m_strResUrl = row->updateServerUrl;
    m_strLoginUrl = row->loginPageUrl;
    if (IsTestEnvironment()) m_strResUrl = ToTestUpdateServerUrl(m_strResUrl);
  }
  m_strGameExe = kGameExeName;
  m_strVersion = L"1.0.0";
}

void Config::LoadVersionText() {
  std::wstring text;
  os::GetPrivateProfileStringW(L"VERSION", L"Text", L"", text, 260,
                               GetInstallFolder() + kGameVersionTempFile);
  m_strVersion = text;
}
