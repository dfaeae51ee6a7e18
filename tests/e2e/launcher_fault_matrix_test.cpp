// The launcher killed at every step of a game update (each download, each
// rename, each entry of the unpack, each step of the swap), then started
// again against a good server, which either still offers the new version or
// has rolled back to the installed one: the game ends exactly as the server
// publishes it, nothing is left over, and no file outside the install folder
// has changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "e2e/launcher_run.h"
#include "platform/fault_injection.h"
#include "support/launcher_test.h"

namespace fs = std::filesystem;

namespace {

// Every regular file below `root` with a digest of its bytes, except the subtrees named.
std::map<std::string, size_t> FilesBelow(const fs::path& root, const std::vector<fs::path>& except) {
  // "folder/" and "folder" name the same subtree.
  const auto trimmed = [](const fs::path& path) {
    const fs::path normal = path.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
  };
  std::map<std::string, size_t> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    bool skipped = false;
    for (const fs::path& excluded : except) {
      if (trimmed(it->path()) == trimmed(excluded)) {
        it.disable_recursion_pending();
        skipped = true;
      }
    }
    if (!skipped && it->is_regular_file()) {
      files[fs::relative(it->path(), root).string()] = std::hash<std::string>{}(ReadFileBytes(it->path()));
    }
  }
  return files;
}

// The step to kill at, and whether the server rolls back before the restart.
using FaultCase = std::tuple<const char*, bool>;

class FaultMatrixTest : public LauncherRun, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // What a run may change outside the install folder: the launcher's own
  // settings, registry record and shortcut (under the common application
  // data and the user's folders), the posix backend's mutex records, and the
  // test's own server and records.
  std::vector<fs::path> LauncherOwnedOutsideInstall() const {
    return {Install(), m_drives.Native(L"C:\\ProgramData"), m_drives.Native(L"C:\\Users"),
            m_drives.root() / ".kernel-objects", m_work};
  }
};

}  // namespace

TEST_P(FaultMatrixTest, AKillAtAnyStepOfAGameUpdateEndsWithThePublishedGame) {
  Publish({});
  Serve();
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0);
  const fs::path savegame = m_drives.Native(L"C:\\Games\\savegame.dat");
  fs::create_directories(savegame.parent_path());
  WriteFileBytes(savegame, "the player's progress");
  const std::map<std::string, size_t> outsideBefore = FilesBelow(m_drives.root(), LauncherOwnedOutsideInstall());
  const std::string launcherBefore = ReadFileBytes(Install("launch.exe"));

  const auto [step, serverRollsBack] = GetParam();
  const std::string firstGame = ReadFileBytes(m_work / "game" / "zn.exe");
  PublishOptions newer;
  newer.gameVersion = "1.0.1";
  Publish(newer);
  m_launcherEnvironment["ZN_FAULT_AT"] = step;
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), os::kFaultExitCode) << "the step was never reached";
  KillProcessesUnderDriveRoot();
  m_launcherEnvironment.erase("ZN_FAULT_AT");
  fs::remove(m_gameRecord);
  const std::string published = serverRollsBack ? "1.0.0" : "1.0.1";
  if (serverRollsBack) Publish({});

  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << ReadFileBytes(m_launcherStderr);
  EXPECT_EQ(ReadFileBytes(Install("zn_Data/version.txt")), published);
  EXPECT_EQ(ReadFileBytes(Install("zn_Data/level1.dat")), std::string(100000, 'L'));
  EXPECT_EQ(ReadFileBytes(Install("zn.exe")), firstGame);  // the same program in both versions
  EXPECT_NE(ReadFileBytes(Install("zn.ini")).find("GameVersion=" + published), std::string::npos);
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), launcherBefore);
  for (const char* leftover : {"znStaging", "znAside", "zn.zip", "znTemo.ini", "launchTemp.ini"}) {
    EXPECT_FALSE(fs::exists(Install(leftover))) << leftover;
  }
  EXPECT_EQ(GameCommandLines().size(), 1u);
  EXPECT_EQ(FilesBelow(m_drives.root(), LauncherOwnedOutsideInstall()), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FaultMatrixTest,
    ::testing::Combine(::testing::Values("download-done#1", "version-file-accept#1", "download-done#2",
                                         "download-done#3", "unpack-entry#1", "unpack-entry-done#1",
                                         "unpack-entry#2", "unpack-entry-done#2", "unpack-entry#3",
                                         "unpack-entry-done#3", "unpack-entry#4", "unpack-entry-done#4",
                                         "install-staged",
                                         "install-aside#1", "install-aside#2", "install-in#1", "install-in#2",
                                         "install-commit", "install-committed"),
                       ::testing::Bool()),
    [](const auto& info) {
      std::string name = std::get<0>(info.param);
      for (char& ch : name) {
        if (ch == '-' || ch == '#') ch = '_';
      }
      return name + (std::get<1>(info.param) ? "_ServerRolledBack" : "_ServerStillNew");
    });
