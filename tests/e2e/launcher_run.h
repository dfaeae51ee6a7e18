// A whole launcher run in a temporary drive root against an update server
// published with zn-publish and served by zn-serve, with the demo game as
// the game: it records the command line it is started with.
#pragma once
#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_drive_root.h"

struct PublishOptions {
  std::string folder = "vexa/zarnoth";  // below the server root
  std::string launcherVersion = "2054";
  std::string launcherName = "launch.exe";
  std::filesystem::path launcherBinary;  // default: the demo game (it records how it was started)
  std::string gameVersion = "1.0.0";
  std::string archiveName = "zn.zip";
};

class LauncherRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Publishes the demo game below the server root.
  void Publish(const PublishOptions& options);
  // Starts zn-serve on the server root (once).
  void Serve(const std::string& host = "127.0.0.1");
  std::string ServerUrl(const std::string& path) const;
  // A login address on the served update folder.
  std::string LoginUrl(const std::string& folder = "vexa/zarnoth") const;

  // Runs the installed window copy (C:\vexazarnoth\launchBin.exe) with the
  // parameter text; returns its exit code (-1: it did not end in time).
  int RunLauncher(const std::string& parameters, const std::string& messageBoxAnswer = "");

  // What the server was asked for since the last call: "GET /path 200".
  std::vector<std::string> TakeRequests();
  // The game's recorded command lines (waits briefly for the first one).
  std::vector<std::string> GameCommandLines(bool expectOne = true);
  // The launcher's log as UTF-8 lines without time stamps.
  std::vector<std::string> LogLines() const;
  bool LogHas(const std::string& line) const;
  // The launcher's message boxes ("MessageBox:" lines on its standard error).
  std::vector<std::string> MessageBoxes() const;
  std::string FirstMac() const;

  std::filesystem::path Install(const std::string& relative = "") const;

  TempDriveRoot drives_;
  std::filesystem::path work_;        // server root, records, outputs
  std::filesystem::path serverRoot_;
  pid_t server_ = -1;
  int port_ = 0;
  std::string serverHost_ = "127.0.0.1";
  size_t requestsSeen_ = 0;
  std::filesystem::path serverLog_;
  std::filesystem::path gameRecord_;
  std::filesystem::path launcherStderr_;
};
