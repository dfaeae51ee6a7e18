// Whole start-ups around a damaged or missing installed launcher: only a
// program ever takes the place of a launcher, and a start mends what a kill in
// the middle of a replacement left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "e2e/startup_run.h"
#include "support/launcher_test.h"

namespace fs = std::filesystem;

namespace {

// What a broken update or transfer leaves as the installed launch.exe.
struct DamagedCase {
  const char* name;
  std::function<std::string()> bytes;
  const char* reason;  // the refusal's reason in the log
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

std::string RandomBytes() {
  std::string bytes(70000, '\0');
  uint32_t state = 2054;
  for (char& b : bytes) b = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
  return bytes;
}

class DamagedInstalledLauncherTest : public StartupRun, public ::testing::WithParamInterface<DamagedCase> {};

// The version file claims a newer launcher, so the started copy would be
// replaced by the installed one; a damaged one is refused and the started
// copy is installed in its place and runs.
TEST_P(DamagedInstalledLauncherTest, IsReplacedByTheStartedCopyWhichThenRuns) {
  const DamagedCase& c = GetParam();
  const fs::path downloaded = Downloads("launch.exe");
  PlaceLauncher(BuiltLauncher(), downloaded);
  WriteFileBytes(Install("launch.exe"), c.bytes());
  WriteInstalledVersion("2100");
  UnreachableUpdateServer(2);
  const std::string good = ReadFileBytes(BuiltLauncher());

  ASSERT_EQ(RunAndWaitForAll(downloaded, ""), 0) << StderrText();

  EXPECT_EQ(ReadFileBytes(downloaded), good) << "the started copy was overwritten";
  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), good);
  EXPECT_FALSE(fs::exists(Install("launch.exe.bak")));
  EXPECT_FALSE(fs::exists(Install("launch.exe.temp")));
  const std::vector<std::string> log = LogLines();
  const std::string prefix = std::string("Installed launcher refused (") + c.reason;
  const std::string suffix = "), replaced by C:\\Users\\player\\Downloads\\launch.exe";
  int refused = -1;
  for (size_t i = 0; i < log.size() && refused == -1; ++i) {
    if (log[i].starts_with(prefix) && log[i].ends_with(suffix)) refused = static_cast<int>(i);
  }
  EXPECT_NE(refused, -1) << "no refusal logged";
  EXPECT_GT(IndexOf(log, "启动 C:\\vexazarnoth\\launch.exe", refused), refused);
  // The installed (now good) launcher ran and handed over to its window copy.
  EXPECT_EQ(WithPrefix(log, "Exe版本号:"),
            (std::vector<std::string>{"Exe版本号:2054", "Exe版本号:2054", "Exe版本号:2054"}));
  EXPECT_EQ(WithPrefix(log, "GetCommandLine:").size(), 1u);
  EXPECT_EQ(SortedWithPrefix(log, "ExitInstance:"),
            (std::vector<std::string>{"ExitInstance:launch", "ExitInstance:launch", "ExitInstance:launchBin"}));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedInstalledLauncherTest,
    ::testing::Values(
        DamagedCase{"RandomBytes", RandomBytes, "not a program (error 193): no ELF signature"},
        DamagedCase{"HtmlPage",
                    [] { return std::string("<!DOCTYPE html>\n<html><body><h1>502 Bad Gateway</h1></body></html>\n"); },
                    "not a program (error 193): no ELF signature"},
        DamagedCase{"Empty", [] { return std::string(); }, "empty"},
        // A newer launcher whose transfer ended early.
        DamagedCase{"NewerLauncherCutShort",
                    [] {
                      const std::string newer = ReadFileBytes(EditionLauncher("agent2-2055"));
                      return newer.substr(0, newer.size() / 2);
                    },
                    "not a program (error 193): "}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

class InterruptedReplacementTest : public StartupRun {};

// A kill between the backup and the move, as an older swap could leave it:
// no launch.exe, only its backup. The start puts the backup (the newer
// installed build) back, so it is what the player's copy is refreshed from
// and what runs; the older started copy does not take its place.
TEST_F(InterruptedReplacementTest, MissingLauncherIsRestoredFromItsBackup) {
  const fs::path downloaded = Downloads("launch.exe");
  PlaceLauncher(BuiltLauncher(), downloaded);
  PlaceLauncher(EditionLauncher("agent2-2055"), Install("launch.exe.bak"));
  WriteInstalledVersion("2055");
  UnreachableUpdateServer(2);
  const std::string newer = ReadFileBytes(EditionLauncher("agent2-2055"));

  ASSERT_EQ(RunAndWaitForAll(downloaded, ""), 0) << StderrText();

  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), newer);
  EXPECT_FALSE(fs::exists(Install("launch.exe.bak")));
  EXPECT_EQ(ReadFileBytes(downloaded), newer);
  const std::vector<std::string> log = LogLines();
  EXPECT_NE(IndexOf(log, "Launcher restored from C:\\vexazarnoth\\launch.exe.bak"), -1);
  EXPECT_EQ(WithPrefix(log, "Exe版本号:"),
            (std::vector<std::string>{"Exe版本号:2054", "Exe版本号:2055", "Exe版本号:2055"}));
  EXPECT_EQ(WithPrefix(log, "GetCommandLine:").size(), 1u);
}

// A kill after the move: the new launcher is in place and the backup of the
// old one is left over. The next start deletes it and changes nothing else.
TEST_F(InterruptedReplacementTest, LeftoverBackupBesideAGoodLauncherIsDeleted) {
  PlaceLauncher(BuiltLauncher(), Install("launch.exe"));
  PlaceLauncher(EditionLauncher("agent2-2055"), Install("launch.exe.bak"));
  UnreachableUpdateServer(2);

  ASSERT_EQ(RunAndWaitForAll(Install("launch.exe"), ""), 0) << StderrText();

  EXPECT_EQ(ReadFileBytes(Install("launch.exe")), ReadFileBytes(BuiltLauncher()));
  EXPECT_FALSE(fs::exists(Install("launch.exe.bak")));
  const std::vector<std::string> log = LogLines();
  EXPECT_NE(IndexOf(log, "Launcher backup left over, deleted C:\\vexazarnoth\\launch.exe.bak"), -1);
  EXPECT_EQ(WithPrefix(log, "Exe版本号:"), (std::vector<std::string>{"Exe版本号:2054", "Exe版本号:2054"}));
}

}  // namespace
