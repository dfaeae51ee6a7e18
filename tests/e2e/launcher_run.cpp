#include "e2e/launcher_run.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/launcher_test.h"
#include "system/machine_identity.h"

namespace fs = std::filesystem;

namespace {

std::string Bin(const std::string& name) { return std::string(ZN_BIN_DIR) + "/" + name; }

std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

void LauncherRun::SetUp() {
  work_ = drives_.root() / "work";
  serverRoot_ = work_ / "server";
  fs::create_directories(serverRoot_);
  serverLog_ = work_ / "server.log";
  gameRecord_ = work_ / "game-command-lines.txt";
  launcherStderr_ = work_ / "launcher.stderr";
  // The window copy of an installed launcher.
  fs::create_directories(Install());
  fs::copy_file(Bin("launch.exe"), Install("launchBin.exe"));
}

void LauncherRun::TearDown() { StopChild(server_); }

fs::path LauncherRun::Install(const std::string& relative) const {
  return drives_.root() / "c" / "vexazarnoth" / relative;
}

void LauncherRun::Publish(const PublishOptions& options) {
  const fs::path game = work_ / "game";
  fs::remove_all(game);
  fs::create_directories(game / "zn_Data");
  fs::copy_file(Bin("zn-demo-game"), game / "zn.exe");
  WriteFileBytes(game / "zn_Data" / "level1.dat", std::string(100000, 'L'));
  WriteFileBytes(game / "zn_Data" / "version.txt", options.gameVersion);
  const fs::path launcher = options.launcherBinary.empty() ? fs::path(Bin("zn-demo-game")) : options.launcherBinary;
  ChildOptions publish;
  publish.argv = {Bin("zn-publish"), "--game", game.string(), "--launcher", launcher.string(),
                  "--out", (serverRoot_ / options.folder).string(), "--agent-key", "vexa",
                  "--launcher-version", options.launcherVersion, "--launcher-name", options.launcherName,
                  "--game-version", options.gameVersion, "--text", options.gameVersion,
                  "--archive-name", options.archiveName};
  publish.stdoutFile = work_ / "publish.log";
  publish.stderrFile = work_ / "publish.log";
  ASSERT_EQ(RunChild(publish, 60000), 0) << ReadFileBytes(work_ / "publish.log");
}

void LauncherRun::Serve(const std::string& host) {
  if (server_ > 0) return;
  const fs::path portFile = work_ / "port";
  ChildOptions serve;
  serve.argv = {Bin("zn-serve"), "--root", serverRoot_.string(), "--port", "0", "--host", host,
                "--port-file", portFile.string()};
  serve.stdoutFile = work_ / "server.out";
  serve.stderrFile = serverLog_;
  server_ = StartChild(serve);
  for (int i = 0; i < 500 && port_ == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(portFile);
    in >> port_;
  }
  ASSERT_NE(port_, 0) << "zn-serve did not start";
  serverHost_ = host;
}

std::string LauncherRun::ServerUrl(const std::string& path) const {
  return "http://" + serverHost_ + ":" + std::to_string(port_) + "/" + path;
}

std::string LauncherRun::LoginUrl(const std::string& folder) const {
  return ServerUrl(folder + "/") + "?ip=127.0.0.1&port=7000&userid=player1&fatigue=0&signature=5f3a";
}

int LauncherRun::RunLauncher(const std::string& parameters, const std::string& messageBoxAnswer) {
  ChildOptions run;
  run.argv = {Install("launchBin.exe").string()};
  if (!parameters.empty()) run.argv.push_back(parameters);
  run.env = {{"ZN_HEADLESS", "1"},
             {"ZN_DEMO_GAME_RECORD", gameRecord_.string()},
             {"ZN_MESSAGEBOX_ANSWER", messageBoxAnswer}};
  run.stderrFile = launcherStderr_;
  run.stdoutFile = work_ / "launcher.stdout";
  return RunChild(run, 120000);
}

std::vector<std::string> LauncherRun::TakeRequests() {
  std::vector<std::string> requests;
  const std::vector<std::string> lines = ReadLines(serverLog_);
  for (size_t i = requestsSeen_; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string method, path, status;
    words >> method >> path >> status;
    if (method == "GET") requests.push_back(method + " " + path + " " + status);
  }
  requestsSeen_ = lines.size();
  return requests;
}

std::vector<std::string> LauncherRun::GameCommandLines(bool expectOne) {
  for (int i = 0; expectOne && i < 500 && !fs::exists(gameRecord_); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ReadLines(gameRecord_);
}

std::vector<std::string> LauncherRun::LogLines() const {
  std::wstring text = DecodeUtf16Le(ReadFileBytes(Install("launchlog.txt")));
  std::vector<std::string> lines;
  std::wistringstream in(text);
  for (std::wstring line; std::getline(in, line);) {
    if (!line.empty() && line.front() == L'\xFEFF') line.erase(0, 1);
    if (line.size() >= 21 && line[0] == L'[' && line[20] == L']') line.erase(0, 21);
    lines.push_back(Utf8(line));
  }
  return lines;
}

bool LauncherRun::LogHas(const std::string& line) const {
  for (const std::string& logged : LogLines()) {
    if (logged == line) return true;
  }
  return false;
}

std::vector<std::string> LauncherRun::MessageBoxes() const {
  std::vector<std::string> boxes;
  for (const std::string& line : ReadLines(launcherStderr_)) {
    if (line.rfind("MessageBox:", 0) == 0) boxes.push_back(line);
  }
  return boxes;
}

std::string LauncherRun::FirstMac() const {
  char mac[260] = {};
  GetFirstMacAddress(mac, sizeof mac);
  return mac;
}
