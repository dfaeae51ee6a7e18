#include "update/partner_platform_host.h"

#include "deploy_profile.h"
#include "update/partner_platform_test_seam.h"

namespace {

// Set only by tests; the launcher always uses the deployment's host.
std::wstring& HostOverride() {
  static std::wstring host;
  return host;
}

}  // namespace

std::wstring PartnerPlatformHost() {
  return HostOverride().empty() ? std::wstring(deploy::PARTNER_PLATFORM_HOST) : HostOverride();
}

void SetPartnerPlatformHostForTest(const std::wstring& host) { HostOverride() = host; }
