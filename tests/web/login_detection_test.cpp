// Which navigations are logins, by edition.
#include <gtest/gtest.h>

#include <string>

#include "web/demo_standard_dlg.h"

namespace {

// One case: the agent, the navigated address and whether it counts as a login.
struct DetectionCase {
  const char* label;
  int agent;
  const wchar_t* url;
  bool login;
};

class LoginDetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(LoginDetectionTest, NeedsEveryKeywordOfOneSetOfTheEdition) {
  EXPECT_EQ(IsLoginUrl(GetParam().url, GetParam().agent), GetParam().login);
}

// A login needs every keyword of one set for its agent. Agents 2, 3 and 201 use either ip, port,
// uid, agent, sign or ip, port, userid, fatigue, signature. Agent 1 uses account and password.
// Agents 8 and 14 use openid, openkey, platform, servername, serverid. Keywords match as
// case-sensitive substrings anywhere in the address: "zip", "passport", "fluid" and "agentx"
// satisfy ip, port, uid and agent, and so do dots in a host name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginDetectionTest,
    ::testing::Values(
        DetectionCase{"PortalUidSet", 2, L"http://s/?ip=1&port=2&uid=3&agent=2&sign=x", true},
        DetectionCase{"PortalSignedSet", 2, L"http://s/?ip=1&port=2&userid=3&fatigue=0&signature=x", true},
        DetectionCase{"PortalMissingSign", 2, L"http://s/?ip=1&port=2&uid=3&agent=2", false},
        DetectionCase{"PortalMissingFatigue", 2, L"http://s/?ip=1&port=2&userid=3&signature=x", false},
        DetectionCase{"InsideLongerWords", 2, L"http://zip/?passport=1&fluid=2&agentx=3&signature=4", true},
        DetectionCase{"AnywhereInTheAddress", 2, L"http://ip.port.uid.agent.sign/", true},
        DetectionCase{"UpperCaseDoesNotMatch", 2, L"http://s/?IP=1&port=2&uid=3&agent=2&sign=x", false},
        DetectionCase{"PortalIgnoresAccountSet", 2, L"http://s/?account=a&password=p", false},
        DetectionCase{"OtherEditionUsesPortalSets", 3, L"http://s/?ip=1&port=2&uid=3&agent=2&sign=x", true},
        DetectionCase{"KoreanEditionUsesPortalSets", 201, L"http://s/?ip=1&port=2&userid=3&fatigue=0&signature=x", true},
        DetectionCase{"AccountSet", 1, L"http://s/?account=a&password=p", true},
        DetectionCase{"AccountSetMissingPassword", 1, L"http://s/?account=a&pass=p", false},
        DetectionCase{"AccountEditionIgnoresUidSet", 1, L"http://s/?ip=1&port=2&uid=3&agent=2&sign=x", false},
        DetectionCase{"PlatformSet", 8, L"http://s/?openid=o&openkey=k&platform=q&servername=n&serverid=1", true},
        DetectionCase{"PlatformSetSecondHall", 14, L"http://s/?openid=o&openkey=k&platform=q&servername=n&serverid=1", true},
        DetectionCase{"PlatformMissingServerName", 8, L"http://s/?openid=o&openkey=k&platform=q&serverid=1", false},
        DetectionCase{"PlatformIgnoresUidSet", 8, L"http://s/?ip=1&port=2&uid=3&agent=2&sign=x", false},
        DetectionCase{"PlainPage", 2, L"http://s/news.html", false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
