#include "update/trusted_update_server.h"

#include <cwctype>
#include <sstream>
#include <vector>

#include "config/agent_table.h"
#include "deploy_profile.h"

namespace {

// "scheme://host" of an address, lower-cased, without user info or port;
// empty when the address has no scheme or host.
std::wstring SchemeAndHost(const std::wstring& url) {
  const size_t schemeEnd = url.find(L"://");
  if (schemeEnd == std::wstring::npos || schemeEnd == 0) return std::wstring();
  const size_t hostStart = schemeEnd + 3;
  size_t hostEnd = url.find_first_of(L"/?#\\", hostStart);
  if (hostEnd == std::wstring::npos) hostEnd = url.size();
  std::wstring authority = url.substr(hostStart, hostEnd - hostStart);
  // "user@host" names host, not user: the part after the last "@" counts.
  const size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  const size_t colon = authority.rfind(L':');
  if (colon != std::wstring::npos && authority.find(L']') == std::wstring::npos) authority.resize(colon);
  if (authority.empty()) return std::wstring();
  std::wstring result = url.substr(0, schemeEnd) + L"://" + authority;
  for (wchar_t& ch : result) ch = static_cast<wchar_t>(std::towlower(ch));
  return result;
}

std::vector<std::wstring> TrustedOrigins() {
  std::vector<std::wstring> origins;
  for (const AgentRow& row : AgentRows()) origins.push_back(SchemeAndHost(row.updateServerUrl));
  origins.push_back(SchemeAndHost(deploy::TEST_UPDATE_HOST));
  std::wistringstream hosts(deploy::TRUSTED_RESOURCE_HOSTS);
  std::wstring host;
  while (hosts >> host) origins.push_back(SchemeAndHost(host + L"/"));
  return origins;
}

}  // namespace

bool IsTrustedUpdateServer(const std::wstring& url) {
  const std::wstring origin = SchemeAndHost(url);
  if (origin.empty()) return false;
  for (const std::wstring& trusted : TrustedOrigins()) {
    if (!trusted.empty() && trusted == origin) return true;
  }
  return false;
}
