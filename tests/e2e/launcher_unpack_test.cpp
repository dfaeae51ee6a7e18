// The game's unpacking runs beside the window: while it stands still at an
// entry (a fault point told to hold), the window's timers go on and show its
// progress, and the close box ends the launcher with the installed game
// untouched.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "e2e/launcher_run.h"
#include "support/launcher_test.h"

namespace fs = std::filesystem;

namespace {

class LauncherUnpackTest : public LauncherRun {
 protected:
  static constexpr const wchar_t* kHoldFile = L"C:\\unpack-hold";

  // Version 1.0.0 installed, 1.0.1 published, and the next launcher started
  // with its unpacking held before the second entry; returns once it holds.
  pid_t StartUpdateHeldInTheUnpacking() {
    Publish({});
    Serve();
    EXPECT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
    fs::remove(m_gameRecord);
    PublishOptions newer;
    newer.gameVersion = "1.0.1";
    Publish(newer);
    m_launcherEnvironment["ZN_FAULT_AT"] = "unpack-entry#2";
    m_launcherEnvironment["ZN_FAULT_HOLD_FILE"] = "C:\\unpack-hold";
    const pid_t window = StartLauncherAt(Install("launchBin.exe"), "GameUrl=" + LoginUrl());
    EXPECT_TRUE(WaitFor([&] { return fs::exists(m_drives.Native(kHoldFile)); })) << "the unpacking never held";
    return window;
  }

  // Polls until `done` (a deadline only for a launcher that never gets there).
  static bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // The progress lines the window's display timer logged so far.
  std::vector<std::string> ProgressLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : LogLines()) {
      if (line.starts_with("Unpacked ")) lines.push_back(line);
    }
    return lines;
  }

  void Release() { fs::remove(m_drives.Native(kHoldFile)); }

  std::string InstalledVersion() const { return ReadFileBytes(Install("zn_Data/version.txt")); }
};

}  // namespace

TEST_F(LauncherUnpackTest, TheWindowShowsTheProgressWhileTheUnpackingStandsStillThenFinishes) {
  StartUpdateHeldInTheUnpacking();
  // The display timer keeps ticking (once a second) with the unpacking held:
  // two of its lines while nothing moves.
  ASSERT_TRUE(WaitFor([&] { return ProgressLines().size() >= 2; })) << "the window's timers stood still";
  const std::vector<std::string> held = ProgressLines();
  EXPECT_EQ(held[0], held[1]) << "nothing was unpacked while held";
  EXPECT_TRUE(held[0].starts_with("Unpacked ") && held[0].find(" of 0 bytes") == std::string::npos) << held[0];
  EXPECT_EQ(InstalledVersion(), "1.0.0") << "nothing is swapped in before the unpacking ends";

  Release();
  ASSERT_TRUE(WaitForProcessesUnderDriveRoot(60000));
  EXPECT_EQ(InstalledVersion(), "1.0.1");
  EXPECT_NE(ReadFileBytes(Install("zn.ini")).find("GameVersion=1.0.1"), std::string::npos);
  EXPECT_FALSE(fs::exists(Install("znStaging")));
  EXPECT_EQ(GameCommandLines().size(), 1u);
}

TEST_F(LauncherUnpackTest, ClosingDuringTheUnpackingKeepsTheInstalledGameAndTheNextStartUpdates) {
  const pid_t window = StartUpdateHeldInTheUnpacking();
  ASSERT_EQ(::kill(window, SIGTERM), 0);  // the headless window's close box
  ASSERT_TRUE(WaitFor([&] { return LogHas("OnCloseRequest"); })) << "the window did not answer while unpacking";
  Release();
  ASSERT_TRUE(WaitForProcessesUnderDriveRoot(60000)) << "the launcher did not end after the close";

  EXPECT_TRUE(LogHas("Game install cancelled; the installed game stays"));
  EXPECT_EQ(InstalledVersion(), "1.0.0");
  EXPECT_EQ(ReadFileBytes(Install("zn_Data/level1.dat")), std::string(100000, 'L'));
  EXPECT_NE(ReadFileBytes(Install("zn.ini")).find("GameVersion=1.0.0"), std::string::npos);
  for (const char* leftover : {"znStaging", "znAside", "zn.zip"}) {
    EXPECT_FALSE(fs::exists(Install(leftover))) << leftover;
  }
  EXPECT_TRUE(GameCommandLines(false).empty()) << "no game starts after a close";

  m_launcherEnvironment.clear();
  ASSERT_EQ(RunLauncher("GameUrl=" + LoginUrl()), 0) << StderrText();
  EXPECT_EQ(InstalledVersion(), "1.0.1");
}
