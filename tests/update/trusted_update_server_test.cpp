// The trusted-server check reads an address with the downloads' parser, so
// the host it trusts is the host a transfer of that address connects to.
#include "update/trusted_update_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TrustCase {
  const char* name;
  const wchar_t* url;
  const wchar_t* trusted;  // the address to keep, or null when refused
};

// The local deployment trusts http://127.0.0.1 and http://localhost, any port.
const TrustCase kCases[] = {
    {"AgentServer", L"http://127.0.0.1:18080/vexa/zarnoth/", L"http://127.0.0.1:18080/vexa/zarnoth/"},
    {"OtherPortOfATrustedHost", L"http://127.0.0.1:1234/x/", L"http://127.0.0.1:1234/x/"},
    {"HostLetterCase", L"HTTP://LocalHost:9/x/", L"http://LocalHost:9/x/"},
    {"HexadecimalFormOfATrustedHost", L"http://0x7f.1:9/x/", L"http://127.0.0.1:9/x/"},
    // The host libcurl connects to comes after "\@": never trusted.
    {"BackslashAtOtherHost", L"http://127.0.0.1\\@otherhost:8080/x/", nullptr},
    {"BackslashAtTrustedHost", L"http://127.0.0.1\\@localhost:8080/x/", nullptr},
    {"UserInfo", L"http://127.0.0.1@evil.example/z/", nullptr},
    {"UserInfoNamingATrustedHost", L"http://evil.example@127.0.0.1/z/", nullptr},
    {"BackslashInHost", L"http://127.0.0.1\\evil/x/", nullptr},
    {"OtherHost", L"http://evil.example/x/", nullptr},
    {"TrustedHostAsSubdomain", L"http://127.0.0.1.evil.example/x/", nullptr},
    {"OtherScheme", L"https://127.0.0.1/x/", nullptr},
    {"NoScheme", L"127.0.0.1/x/", nullptr},
};

class TrustedUpdateServerTest : public ::testing::TestWithParam<TrustCase> {};

TEST_P(TrustedUpdateServerTest, TrustsOnlyWhatTheTransferWouldReach) {
  const TrustCase& c = GetParam();
  const std::optional<std::wstring> trusted = TrustedUpdateServer(c.url);
  EXPECT_EQ(IsTrustedUpdateServer(c.url), c.trusted != nullptr);
  if (c.trusted == nullptr) {
    EXPECT_FALSE(trusted.has_value()) << trusted.value_or(L"").c_str();
  } else {
    ASSERT_TRUE(trusted.has_value());
    EXPECT_EQ(*trusted, c.trusted);
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, TrustedUpdateServerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
