// The demo login page logs in by navigating to the update server address
// with the signed keyword set, and answers fnLaunchUpdateFinish(). Its script
// runs under Node.js against a stand-in document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "support/temp_drive_root.h"
#include "tools/tool_process.h"

namespace {

namespace fs = std::filesystem;

// Checks each ':'-separated PATH folder in order, trying "node" before "nodejs" in each one, and
// returns the first path that exists. It returns an empty string when PATH is unset or nothing
// matches.
std::string FindNode() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    for (const char* name : {"node", "nodejs"}) {
      if (fs::exists(fs::path(folder) / name)) return (fs::path(folder) / name).string();
    }
  }
  return "";
}

struct LoginCase {
  const char* name;
  const char* pageAddress;
  const char* user;
  int server;
  const char* expectedLocation;  // a regular expression; "unchanged" for none
  const char* expectedMessage;
};

void PrintTo(const LoginCase& value, std::ostream* out) { *out << value.name; }

class LoginPageTest : public DriveRootTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginPageTest, SubmitNavigatesToTheLoginAddress) {
  const std::string node = FindNode();
  // A missing Node.js skips the test instead of failing it.
  if (node.empty()) GTEST_SKIP() << "Node.js is not installed";
  const LoginCase& login = GetParam();
  // The harness gets the page file, the address the page pretends to be served from, the typed
  // user name and the server index. It prints one line per observation: location, submit, message
  // and status.
  const ToolResult result = RunTool(
      node,
      {(fs::path(__FILE__).parent_path() / "login_page_harness.js").string(),
       (fs::path(ZN_DEMO_SITE_DIR) / "login.html").string(), login.pageAddress, login.user,
       std::to_string(login.server)},
      m_drives.root());
  ASSERT_EQ(result.exitCode, 0) << result.err;

  std::smatch match;
  // Captures the rest of the first "location " line; regex_match below needs the whole captured
  // text to match the expected pattern.
  ASSERT_TRUE(std::regex_search(result.out, match, std::regex("location ([^\n]*)\n")))
      << result.out;
  EXPECT_TRUE(std::regex_match(match[1].str(), std::regex(login.expectedLocation)))
      << match[1].str();
  EXPECT_NE(result.out.find("submit false\n"), std::string::npos)
      << "the form itself never submits";
  // An empty expected message requires a "message " line with nothing after it, so every case
  // expects a message line.
  EXPECT_NE(result.out.find(std::string("message ") + login.expectedMessage + "\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("status updates finished\n"), std::string::npos) << result.out;
}

// Builds a regular expression by joining string literals: the escaped base address, then a query
// with fixed ip, the given port and user, fatigue=0 and an 8-digit lower-case hex signature.
#define SIGNED(base, port, user) \
  base "\\?ip=127\\.0\\.0\\.1&port=" port "&userid=" user "&fatigue=0&signature=[0-9a-f]{8}"

// Server index 0 gives port 7000 and index 1 gives port 7001. Without a res parameter, the update
// folder sits beside the page's login folder on the same host. A res parameter, percent-encoded or
// not, replaces that folder, and a missing trailing slash is added. The user name "  a&b c " is
// trimmed and encoded to a%26b%20c. A blank name leaves the location unchanged and shows a prompt.
INSTANTIATE_TEST_SUITE_P(
    Logins, LoginPageTest,
    ::testing::Values(
        LoginCase{"UpdateFolderBesideTheLoginFolder", "http://127.0.0.1:18080/login/vexa.html",
                  "alice", 0, SIGNED("http://127\\.0\\.0\\.1:18080/vexa/zarnoth/", "7000", "alice"),
                  ""},
        LoginCase{"SecondServer", "http://127.0.0.1:18080/login/vexa.html", "alice", 1,
                  SIGNED("http://127\\.0\\.0\\.1:18080/vexa/zarnoth/", "7001", "alice"), ""},
        LoginCase{"PageAtTheSiteRoot", "http://127.0.0.1:18080/vexa.html?x=1#top", "alice", 0,
                  SIGNED("http://127\\.0\\.0\\.1:18080/vexa/zarnoth/", "7000", "alice"), ""},
        LoginCase{"ServerFromTheResParameter",
                  "http://127.0.0.1:18080/login/vexa.html?from=launcher"
                  "&res=http%3A%2F%2F127.0.0.1%3A18081%2Fqqgame%2Fzarnoth%2F",
                  "bob", 0, SIGNED("http://127\\.0\\.0\\.1:18081/qqgame/zarnoth/", "7000", "bob"),
                  ""},
        LoginCase{"ResParameterWithoutTrailingSlash",
                  "http://127.0.0.1:18080/login/vexa.html?res=http://127.0.0.1:18083/develop/zarnoth",
                  "bob", 0, SIGNED("http://127\\.0\\.0\\.1:18083/develop/zarnoth/", "7000", "bob"),
                  ""},
        LoginCase{"UserNameIsEncoded", "http://127.0.0.1:18080/login/vexa.html", "  a&b c ", 0,
                  SIGNED("http://127\\.0\\.0\\.1:18080/vexa/zarnoth/", "7000", "a%26b%20c"), ""},
        LoginCase{"NoUserName", "http://127.0.0.1:18080/login/vexa.html", "   ", 0, "unchanged",
                  "Please enter your user name."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
