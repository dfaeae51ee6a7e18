// Whole launcher runs against what a hostile network or a broken server
// sends: an address that names one host to the check and another to the
// transfer, a damaged new launcher, an archive that would replace the
// launcher, a redirect whose body would become a file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "e2e/launcher_run.h"
#include "support/launcher_test.h"
#include "support/local_http_server.h"
#include "support/signed_version_file.h"
#include "support/zip_fixture.h"

namespace fs = std::filesystem;

namespace {

class HostileServerTest : public LauncherRun {};

}  // namespace

// "http://127.0.0.1\@127.0.0.2:PORT/..." reads as 127.0.0.1 to a careless
// check but would connect to the host after "\@": the address is refused, and
// the other host never hears from the launcher.
TEST_F(HostileServerTest, AnAddressWithABackslashAtNamesNoOtherHost) {
  Publish({});
  Serve();
  LocalHttpServer other;
  std::atomic<int> asked{0};
  other.server().set_pre_routing_handler([&](const httplib::Request&, httplib::Response& response) {
    ++asked;
    response.set_content("[VERSION]\r\nLaunchVersion=9999\r\n", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  other.Start();
  const std::string hostile = "http://127.0.0.1\\@localhost:" + std::to_string(other.port()) +
                              "/vexa/zarnoth/?ip=1&port=2&userid=u&fatigue=0&signature=s";
  ASSERT_EQ(RunLauncher("GameUrl=" + hostile), 0) << StderrText();
  EXPECT_EQ(asked.load(), 0);
  EXPECT_TRUE(LogHas("Untrusted GameUrl refused: " + hostile));
  // The edition's own server is used instead (and it is not running here).
  EXPECT_TRUE(TakeRequests().empty());
}

// A new launcher that is not the program launch.ini names is never
// installed: it is asked again under its other names, then given up, with
// the installed launcher and launch.ini untouched.
TEST_F(HostileServerTest, ADamagedNewLauncherIsNeverInstalled) {
  PublishOptions options;
  options.launcherVersion = "2055";
  options.launcherName = "launch.txt";
  Publish(options);
  Serve();
  WriteFileBytes(Install("launch.exe"), ReadFileBytes(BuiltLauncher()));
  const std::string installed = ReadFileBytes(Install("launch.exe"));
  const std::string good = ReadFileBytes(ServerFile("mini/newlaunch/vexa/launch.txt"));
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"html page", "<html><body>Not here</body></html>"},
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 3)},
      {"random bytes", std::string(4096, '\x5A')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"launch.txt", "launch.doc", "launch.exe"}) {
      WriteFileBytes(ServerFile(std::string("mini/newlaunch/vexa/") + name), c.bytes);
    }
    ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"GET /vexa/zarnoth/mini/newlaunch/vexa/launch.ini 200",
                                                        "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.txt 200",
                                                        "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.doc 200",
                                                        "GET /vexa/zarnoth/mini/newlaunch/vexa/launch.exe 200"}));
    EXPECT_TRUE(StderrHas("错误码：1024")) << StderrText();
    EXPECT_EQ(ReadFileBytes(Install("launch.exe")), installed);
    EXPECT_FALSE(fs::exists(Install("launch.ini")));
    EXPECT_FALSE(fs::exists(Install("znTemp.exe")));
    EXPECT_TRUE(GameCommandLines(false).empty());
    fs::remove(m_launcherStderr);
  }
}

// An archive whose entries name the launcher's own files is damaged: it
// never replaces launch.exe or the version files.
TEST_F(HostileServerTest, AnArchiveNamingTheLaunchersFilesIsRefused) {
  Publish({});
  Serve();
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  TakeRequests();
  fs::remove(m_launcherStderr);
  const std::string launcher = ReadFileBytes(Install("launch.exe"));
  const std::string acceptedIni = ReadFileBytes(Install("zn.ini"));

  PublishOptions newer;
  newer.gameVersion = "1.0.1";
  Publish(newer);
  const fs::path archive = m_work / "hostile.zip";
  WriteZip(archive, {{"zn.exe", "game"}, {"launch.exe", "not the launcher"}, {"ZN.INI", "[VERSION]\r\n"}});
  WriteFileBytes(ServerFile("mini/zn.zip"), ReadFileBytes(archive));
  // A signed version file that names no size or hash, so only the archive's own check stands.
  WriteFileBytes(ServerFile("mini/zn.ini"),
                 SignedVersionFile("[VERSION]\r\nGameVersion=1.0.1\r\nText=1.0.1\r\nFileName=zn.zip\r\n", VersionFileRole::Game));
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  EXPECT_TRUE(StderrHas("下载的游戏更新包已损坏")) << StderrText();
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), launcher);
  EXPECT_EQ(ReadFileBytes(Install("zn.ini")), acceptedIni);
  EXPECT_EQ(ReadFileBytes(Install("zn_Data/version.txt")), "1.0.0");
}

// A redirect's body is never kept as the file: the answer is a failed attempt.
TEST_F(HostileServerTest, ARedirectIsAFailedAttemptNotAFile) {
  Publish({});
  LocalHttpServer redirecting;
  redirecting.server().set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
    if (request.path.ends_with("launch.ini")) {
      response.set_content(ReadFileBytes(ServerFile("mini/newlaunch/vexa/launch.ini")), "text/plain");
    } else {
      response.status = 302;
      response.set_header("Location", "http://127.0.0.1:9/elsewhere");
      response.set_content("[VERSION]\r\nGameVersion=6.6.6\r\n", "text/plain");
    }
    return httplib::Server::HandlerResponse::Handled;
  });
  redirecting.Start();
  const std::string login = "GameUrl=" + std::string("http://127.0.0.1:") + std::to_string(redirecting.port()) +
                            "/vexa/zarnoth/?ip=127.0.0.1&port=7000&userid=player1&fatigue=0&signature=5f3a";
  ASSERT_EQ(RunLauncher(login), 0) << StderrText();
  EXPECT_TRUE(StderrHas("错误码：6")) << StderrText();
  EXPECT_FALSE(fs::exists(Install("zn.ini")));
  EXPECT_FALSE(fs::exists(Install("znTemo.ini")));
  EXPECT_TRUE(GameCommandLines(false).empty());
}
