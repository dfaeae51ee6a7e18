// The published tree served by nginx, as a publisher serves it: a first
// install until the game starts, with the archive's download killed part way
// and continued by the next start with a range that nginx guards with its
// own ETag.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/launcher_run.h"
#include "platform/fault_injection.h"
#include "support/launcher_test.h"
#include "support/nginx_server.h"
#include "support/pattern_bytes.h"

namespace fs = std::filesystem;

namespace {

// The download writes its file in blocks of this size (CHashingWriter).
constexpr size_t kDownloadBlockBytes = 256 * 1024;

class LauncherNginxTest : public LauncherRun {};

}  // namespace

TEST_F(LauncherNginxTest, AFirstInstallFromNginxContinuesAKilledDownloadAndStartsTheGame) {
  if (NginxServer::Program().empty()) GTEST_SKIP() << "nginx is not installed (scripts/install-deps installs it)";
  PublishOptions options;
  options.extraGameFiles["zn_Data/textures.bin"] = PatternBytes(900 * 1024, 5);
  Publish(options);
  const fs::path nginxWork = m_work / "nginx";
  fs::create_directories(nginxWork);
  NginxServer nginx(m_serverRoot, nginxWork);
  std::string why;
  ASSERT_TRUE(nginx.Start(why)) << why;
  m_port = nginx.port();

  // Killed once two blocks of the archive are on the disk.
  m_launcherEnvironment["ZN_FAULT_AT"] = std::string("download-block#2");
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), os::kFaultExitCode) << StderrText();
  KillProcessesUnderDriveRoot();
  m_launcherEnvironment.erase("ZN_FAULT_AT");
  const std::string archive = ReadFileBytes(ServerFile("mini/zn.zip"));
  ASSERT_TRUE(ReadFileBytes(Install("zn.zip")) == archive.substr(0, 2 * kDownloadBlockBytes));
  EXPECT_TRUE(fs::exists(Install("znArchive.resume")));
  std::vector<NginxServer::Request> requests = nginx.TakeRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().path, "/vexa/zarnoth/mini/zn.zip");
  EXPECT_EQ(requests.back().range, "-");

  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  requests = nginx.TakeRequests();
  std::vector<NginxServer::Request> archiveRequests;
  for (const NginxServer::Request& request : requests) {
    if (request.path == "/vexa/zarnoth/mini/zn.zip") archiveRequests.push_back(request);
  }
  ASSERT_EQ(archiveRequests.size(), 1u);
  EXPECT_EQ(archiveRequests[0].status, 206);
  EXPECT_EQ(archiveRequests[0].range, "bytes=" + std::to_string(2 * kDownloadBlockBytes) + "-");
  // nginx's ETag: the file's time and size in hexadecimal, quoted.
  EXPECT_NE(archiveRequests[0].ifRange.find('-'), std::string::npos) << archiveRequests[0].ifRange;
  EXPECT_TRUE(LogHas("Resumed at " + std::to_string(2 * kDownloadBlockBytes) + ": C:\\vexazarnoth\\zn.zip"));

  ExpectPublishedGameFilesInstalled();
  EXPECT_EQ(GameCommandLines().size(), 1u);
  for (const char* leftover : {"zn.zip", "znArchive.resume", "znStaging"}) {
    EXPECT_FALSE(fs::exists(Install(leftover))) << leftover;
  }
}
