// Whole launcher runs whose game archive download is cut: the retry within
// the run and the next start continue the partial archive with a guarded
// range (If-Range with the server's ETag), and the installed game is the
// published one byte for byte; a changed archive, a server without ranges
// and kept bytes damaged on the disk all end with a fresh, whole download.
// The server is RangeFileServer, which answers ranges as static web servers
// do and drops connections at chosen offsets.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/launcher_run.h"
#include "platform/fault_injection.h"
#include "support/launcher_test.h"
#include "support/range_file_server.h"
#include "support/signed_version_file.h"
#include "support/pattern_bytes.h"

namespace fs = std::filesystem;

namespace {

const char kArchivePath[] = "/vexa/zarnoth/mini/zn.zip";

class LauncherResumeTest : public LauncherRun {
 protected:
  void SetUp() override {
    LauncherRun::SetUp();
    m_ranges = std::make_unique<RangeFileServer>(m_serverRoot);
    m_port = m_ranges->port();
  }
  // A game with a file that does not compress, so that the archive spans
  // many of the download's blocks; `seed` makes its contents.
  void PublishGame(const std::string& version, uint32_t seed) {
    PublishOptions options;
    options.gameVersion = version;
    options.extraGameFiles["zn_Data/textures.bin"] = PatternBytes(900 * 1024, seed);
    Publish(options);
    m_archive = ReadFileBytes(ServerFile("mini/zn.zip"));
  }
  // The game version file as a publisher without hashes would write it:
  // only its version and the archive's name.
  void DropArchiveHashFromVersionFile() {
    std::istringstream lines(ReadFileBytes(ServerFile("mini/zn.ini")));
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("Sha256=", 0) != 0 && line.rfind("Size=", 0) != 0 && line.rfind("Signature=", 0) != 0) {
        kept += line + "\n";
      }
    }
    WriteFileBytes(ServerFile("mini/zn.ini"), SignedVersionFile(kept, VersionFileRole::Game));
  }
  // The archive's requests since the last call.
  std::vector<RangeFileServer::Request> ArchiveRequests() {
    std::vector<RangeFileServer::Request> archive;
    for (const RangeFileServer::Request& request : m_ranges->TakeRequests()) {
      if (request.path == kArchivePath) archive.push_back(request);
    }
    return archive;
  }
  // Every file of the game last published is installed with its bytes, the
  // game started, and nothing of the download is left.
  void ExpectPublishedGameInstalled() {
    ExpectPublishedGameFilesInstalled();
    EXPECT_EQ(GameCommandLines().size(), 1u);
    for (const char* leftover : {"zn.zip", "znArchive.resume", "znArchive.resume.temp", "znStaging"}) {
      EXPECT_FALSE(fs::exists(Install(leftover))) << leftover;
    }
    fs::remove(m_gameRecord);
    fs::remove(m_launcherStderr);
  }
  // A run whose every archive answer drops at `cut`: given up after its
  // attempts, with the bytes that arrived and their record kept.
  void RunCutEveryTime(size_t cut) {
    m_ranges->CutAt(kArchivePath, cut, -1);
    ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
    m_ranges->CutAt(kArchivePath, RangeFileServer::kNever, 0);
    EXPECT_TRUE(StderrHas("错误码：6")) << StderrText();
    EXPECT_TRUE(GameCommandLines(false).empty());
    ASSERT_EQ(ReadFileBytes(Install("zn.zip")), m_archive.substr(0, cut));
    EXPECT_TRUE(fs::exists(Install("znArchive.resume")));
    const std::vector<RangeFileServer::Request> requests = ArchiveRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].range, "");
    for (size_t i = 1; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].range, "bytes=" + std::to_string(cut) + "-") << i;
      EXPECT_EQ(requests[i].ifRange, RangeFileServer::ETagOf(m_archive)) << i;
    }
    fs::remove(m_launcherStderr);
  }

  std::unique_ptr<RangeFileServer> m_ranges;
  std::string m_archive;
};

}  // namespace

// One cut within a run: the retry asks for the rest only, and the game is
// installed whole, first install and updates alike.
TEST_F(LauncherResumeTest, ARetryContinuesTheCutArchiveAndInstallsItWhole) {
  const std::vector<double> cutFractions = {0.0, 0.3, 0.5, 1.0};
  for (size_t i = 0; i < cutFractions.size(); ++i) {
    PublishGame("1.0." + std::to_string(i), 10 + static_cast<uint32_t>(i));
    // From the first byte to the last but one.
    const size_t cut = std::max<size_t>(1, std::min(m_archive.size() - 1,
                                                    static_cast<size_t>(m_archive.size() * cutFractions[i])));
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(m_archive.size()));
    m_ranges->CutAt(kArchivePath, cut, 1);
    ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
    const std::vector<RangeFileServer::Request> requests = ArchiveRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].range, "");
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_EQ(requests[1].range, "bytes=" + std::to_string(cut) + "-");
    EXPECT_EQ(requests[1].ifRange, RangeFileServer::ETagOf(m_archive));
    EXPECT_EQ(requests[1].status, 206);
    EXPECT_TRUE(LogHas("Resumed at " + std::to_string(cut) + ": C:\\vexazarnoth\\zn.zip"));
    ExpectPublishedGameInstalled();
  }
}

// A run that gives up, or is killed, leaves the partial archive; the next
// start continues it.
TEST_F(LauncherResumeTest, TheNextStartContinuesAnArchiveAGivenUpOrKilledRunLeft) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "given up");
    PublishGame(killed ? "1.0.1" : "1.0.0", killed ? 2 : 1);
    size_t kept = 0;
    if (killed) {
      // Killed once three blocks of the archive (CHashingWriter's) are on the disk.
      kept = 3 * 256 * 1024;
      m_launcherEnvironment["ZN_FAULT_AT"] = "download-block#3";
      ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), os::kFaultExitCode) << StderrText();
      KillProcessesUnderDriveRoot();
      m_launcherEnvironment.erase("ZN_FAULT_AT");
      ASSERT_TRUE(ReadFileBytes(Install("zn.zip")) == m_archive.substr(0, kept));
      ArchiveRequests();
    } else {
      kept = m_archive.size() / 3;
      RunCutEveryTime(kept);
    }
    ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
    const std::vector<RangeFileServer::Request> requests = ArchiveRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].range, "bytes=" + std::to_string(kept) + "-");
    EXPECT_EQ(requests[0].status, 206);
    EXPECT_TRUE(LogHas("Partial archive kept: zn.zip"));
    ExpectPublishedGameInstalled();
  }
}

// What the kept bytes cannot be continued with: the archive starts over and
// the new content is installed.
TEST_F(LauncherResumeTest, AChangedArchiveOrAServerWithoutRangesStartsOverAndInstallsWhatIsServedNow) {
  const struct {
    const char* name;
    bool hashInVersionFile;  // the version file names the archive's hash
    bool newContent;         // the server's archive changed since the cut
    bool ranges;
    bool rangeAsked;
  } cases[] = {
      // The validator differs: If-Range makes the server send the whole new file.
      {"a changed archive under a version file without a hash", false, true, true, true},
      // The version file's hash differs: the kept bytes go before any request.
      {"a changed archive under a version file with its hash", true, true, true, false},
      {"a server without ranges", true, false, false, true},
  };
  uint32_t seed = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string version = "2.0." + std::to_string(seed);
    PublishGame(version, seed);
    if (!c.hashInVersionFile) DropArchiveHashFromVersionFile();
    RunCutEveryTime(m_archive.size() / 2);
    if (c.newContent) {
      PublishGame(version, seed + 100);
      if (!c.hashInVersionFile) DropArchiveHashFromVersionFile();
    }
    m_ranges->SetRanges(c.ranges);
    ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
    m_ranges->SetRanges(true);
    const std::vector<RangeFileServer::Request> requests = ArchiveRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(!requests[0].range.empty(), c.rangeAsked);
    EXPECT_EQ(requests[0].status, 200);
    ExpectPublishedGameInstalled();
    ++seed;
  }
}

// Kept bytes damaged on the disk: the resumed archive fails its hash, and the
// next attempt fetches it whole.
TEST_F(LauncherResumeTest, AResumedArchiveDamagedOnTheDiskIsCaughtByItsHashAndFetchedAgain) {
  PublishGame("1.0.0", 3);
  RunCutEveryTime(m_archive.size() / 2);
  std::string kept = ReadFileBytes(Install("zn.zip"));
  kept[kept.size() / 3] ^= 0x01;
  WriteFileBytes(Install("zn.zip"), kept);
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  const std::vector<RangeFileServer::Request> requests = ArchiveRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].range, "bytes=" + std::to_string(kept.size()) + "-");
  EXPECT_EQ(requests[0].status, 206);
  EXPECT_EQ(requests[1].range, "");
  EXPECT_EQ(requests[1].status, 200);
  EXPECT_TRUE(LogHas("Refused C:\\vexazarnoth\\zn.zip: SHA-256 differs"));
  ExpectPublishedGameInstalled();
}

// A partial archive of a version the server no longer offers is no use:
// a start that finds the game up to date removes it and its record.
TEST_F(LauncherResumeTest, APartialArchiveOfAVersionNoLongerOfferedGoes) {
  PublishGame("1.0.0", 4);
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  ExpectPublishedGameInstalled();
  ArchiveRequests();
  PublishGame("1.0.1", 5);
  RunCutEveryTime(m_archive.size() / 2);
  PublishGame("1.0.0", 4);  // the server is back at the installed version
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  EXPECT_TRUE(ArchiveRequests().empty());
  ExpectPublishedGameInstalled();
}
