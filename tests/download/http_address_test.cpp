// Addresses are parsed once, by libcurl's URL parser; what it accepts is
// what the transfers fetch and what the trusted-server check reads.
#include "download/http_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AcceptedCase {
  const char* name;
  const wchar_t* url;
  const wchar_t* normalised;
  const wchar_t* scheme;
  const wchar_t* host;
  int port;
};

const AcceptedCase kAccepted[] = {
    {"PortAndPath", L"http://127.0.0.1:18080/vexa/zarnoth/", L"http://127.0.0.1:18080/vexa/zarnoth/",
     L"http", L"127.0.0.1", 18080},
    {"DefaultPortOfHttps", L"https://Example.COM/a", L"https://Example.COM/a", L"https", L"example.com", 443},
    {"SchemeLetterCase", L"HtTp://h/x", L"http://h/x", L"http", L"h", 80},
    {"EmptyPathGetsItsSlash", L"http://h:8080?x=1", L"http://h:8080/?x=1", L"http", L"h", 8080},
    // The dotted form is the host a connection goes to.
    {"HexadecimalIPv4", L"http://0x7f.1/x", L"http://127.0.0.1/x", L"http", L"127.0.0.1", 80},
    {"IPv6", L"http://[::1]:99/x", L"http://[::1]:99/x", L"http", L"[::1]", 99},
    // Blanks and characters outside ASCII are sent escaped, never raw.
    {"BlanksAndNonAscii", L"http://h/a b/\u00e9?q=1 2", L"http://h/a%20b/%c3%a9?q=1+2", L"http", L"h", 80},
    // After the host, a backslash or an "@" is part of the path or query.
    {"BackslashInPath", L"http://h/a\\b", L"http://h/a\\b", L"http", L"h", 80},
    {"AtSignInQuery", L"http://h/x/?mail=a@b", L"http://h/x/?mail=a@b", L"http", L"h", 80},
    {"AtSignInFragment", L"http://127.0.0.1#@evil/", L"http://127.0.0.1/#@evil/", L"http", L"127.0.0.1", 80},
};

class AcceptedAddressTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedAddressTest, GivesTheParsersAddressAndParts) {
  const AcceptedCase& c = GetParam();
  std::wstring reason;
  const std::optional<CHttpAddress> address = CHttpAddress::Parse(c.url, &reason);
  ASSERT_TRUE(address.has_value()) << reason.c_str();
  EXPECT_EQ(address->GetUrl(), c.normalised);
  EXPECT_EQ(address->GetScheme(), c.scheme);
  EXPECT_EQ(address->GetHost(), c.host);
  EXPECT_EQ(address->GetPort(), c.port);
}

INSTANTIATE_TEST_SUITE_P(Addresses, AcceptedAddressTest, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  const wchar_t* url;
  const wchar_t* reasonPart;
};

const RefusedCase kRefused[] = {
    // libcurl reads the host after "\@": the reader of the text sees another.
    {"BackslashBeforeAtSign", L"http://127.0.0.1\\@otherhost:8080/x/", L"user information"},
    {"PortAndBackslashBeforeAtSign", L"http://127.0.0.1:80\\@127.0.0.2:9/x/", L"user information"},
    {"UserInfo", L"http://127.0.0.1@evil.example/z/", L"user information"},
    {"UserAndPassword", L"http://127.0.0.1:18080@evil.example/z/", L"user information"},
    {"EscapedAtSignInUser", L"http://a%40b@h/", L"user information"},
    {"BackslashInHost", L"http://127.0.0.1\\evil/x", L"backslash"},
    {"BackslashAfterScheme", L"http:/\\127.0.0.1/x", L"backslash"},
    {"BackslashesForSlashes", L"http:\\\\127.0.0.1/x", L"backslash"},
    {"OtherScheme", L"ftp://127.0.0.1/x", L"scheme"},
    {"FileScheme", L"file:///etc/passwd", L"scheme"},
    {"NoScheme", L"127.0.0.1/x", L""},
    {"BlankInHost", L"http://ho st/", L""},
    {"PortOutOfRange", L"http://h:99999/", L""},
    {"Empty", L"", L""},
};

class RefusedAddressTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAddressTest, IsRefusedWithAReason) {
  std::wstring reason;
  EXPECT_FALSE(CHttpAddress::Parse(GetParam().url, &reason).has_value());
  EXPECT_FALSE(reason.empty());
  EXPECT_NE(reason.find(GetParam().reasonPart), std::wstring::npos) << reason.c_str();
}

INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddressTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
