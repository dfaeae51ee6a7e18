/*
 * Accepts an address as an update server only when its parsed scheme and host match one of the
 * built-in origins. The list is rebuilt on every call from the agent rows, the test update host
 * and the deployment's whitespace-separated trusted resource hosts.
 */
#include "update/trusted_update_server.h"

#include <sstream>
#include <vector>

#include "config/agent_table.h"
#include "deploy_profile.h"
#include "download/http_address.h"

namespace {

// "scheme://host" of a parsed address, lower-case, without the port.
std::wstring Origin(const CHttpAddress& address) {
  return address.GetScheme() + L"://" + address.GetHost();
}

// The origin of a built-in address; empty when it does not parse (such a row
// trusts nothing).
std::wstring OriginOf(const std::wstring& url) {
  const std::optional<CHttpAddress> address = CHttpAddress::Parse(url);
  return address ? Origin(*address) : std::wstring();
}

std::vector<std::wstring> TrustedOrigins() {
  std::vector<std::wstring> origins;
  for (const AgentRow& row : AgentRows()) origins.push_back(OriginOf(row.updateServerUrl));
  origins.push_back(OriginOf(deploy::TEST_UPDATE_HOST));
  std::wistringstream hosts(deploy::TRUSTED_RESOURCE_HOSTS);
  std::wstring host;
  while (hosts >> host) origins.push_back(OriginOf(host + L"/"));
  return origins;
}

}  // namespace

std::optional<std::wstring> TrustedUpdateServer(const std::wstring& url) {
  const std::optional<CHttpAddress> address = CHttpAddress::Parse(url);
  if (!address) return std::nullopt;
  const std::wstring origin = Origin(*address);
  for (const std::wstring& trusted : TrustedOrigins()) {
    // Skipping empty entries keeps rows whose addresses fail to parse from matching anything.
    if (!trusted.empty() && trusted == origin) return address->GetUrl();
  }
  return std::nullopt;
}

bool IsTrustedUpdateServer(const std::wstring& url) { return TrustedUpdateServer(url).has_value(); }
