/*
 * Shared machinery of the whole-launcher fixtures. SetUp clears what earlier launchers left
 * outside the install folder and lays out work, server and record paths under the drive root.
 * Publish builds a game tree around the demo game and turns it into an update tree under the
 * server root, and Serve then starts one server and learns its port, so tests call Publish, then
 * Serve, then a launcher run. Runs start headless children with a shared stderr file and a game
 * record file. Results come back from the server log through a cursor, from the record, from the
 * UTF-16 launch log and from the settings file.
 */
#include "e2e/launcher_run.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/code_pages.h"
#include "platform/private_profile.h"
#include "platform/shortcuts.h"
#include "platform/special_folders.h"
#include "support/signed_version_file.h"
#include "support/child_process.h"
#include "support/launcher_test.h"
#include "system/machine_identity.h"
#ifdef _WIN32
#include "e2e/win32_update_tree.h"
#endif

namespace fs = std::filesystem;

namespace {

// Joins the build's binary folder and a program name with '/'.
std::string Bin(const std::string& name) { return std::string(ZN_BIN_DIR) + "/" + name; }

#ifdef _WIN32
// The stub game: the demo game built as a Windows program.
const char* const kDemoGame = "zn-demo-game.exe";
#else
const char* const kDemoGame = "zn-demo-game";
#endif

// A missing file gives an empty vector, since the failed stream yields no lines.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Converts UTF-8 text to the wide strings the platform layer takes.
std::wstring Wide(const std::string& text) { return os::MultiByteToWideChar(os::kCodePageUtf8, text); }

// The settings file that every edition shares, one section per agent.
const wchar_t* const kSettingsFile = L"C:\\ProgramData\\Zarnoth\\LaunchData.txt";

}  // namespace

fs::path EditionLauncher(const std::string& edition) {
  return fs::path(ZN_EDITIONS_DIR) / edition / "launch.exe";
}

fs::path BuiltLauncher() { return Bin("launch.exe"); }

// What launchers leave outside the install folder, in folders that the drive
// fixture keeps when they were there before the test (under Wine the drives
// are a persistent prefix's, which a killed run may have left dirty).
void LauncherRun::ForgetLauncherState() const {
  // The error_code overloads keep absent files and folders from throwing.
  std::error_code ignored;
  // Removes the whole folder of the settings file, not just the file.
  fs::remove_all(m_drives.Native(kSettingsFile).parent_path(), ignored);
  fs::remove(m_drives.Native(DesktopFolder() + L"\\Kordrath.lnk"), ignored);
  fs::remove_all(m_drives.Native(L"C:\\Users\\player"), ignored);
}

void LauncherRun::SetUp() {
  // Runs first, so settings, shortcuts or profile files left by an earlier test cannot steer this
  // one.
  ForgetLauncherState();
  m_work = m_drives.root() / "work";
  m_serverRoot = m_work / "server";
  fs::create_directories(m_serverRoot);
  m_serverLog = m_work / "server.log";
  m_gameRecord = m_work / "game-command-lines.txt";
  m_launcherStderr = m_work / "launcher.stderr";
  // Only when the fixture asks for it; RunLauncher starts this launchBin.exe copy.
  if (m_installWindowCopy) {
    // The window copy of an installed launcher.
    fs::create_directories(Install());
    fs::copy_file(Bin("launch.exe"), Install("launchBin.exe"));
  }
}

void LauncherRun::TearDown() {
  // Launchers are killed before the state is cleared, so none can write settings back afterwards.
  KillProcessesUnderDriveRoot();
  StopChild(m_server);
  m_inProcessServer.reset();
  ForgetLauncherState();
}

fs::path LauncherRun::Install(const std::string& relative) const {
  return m_drives.Native(L"C:\\" + Wide(m_installFolderName)) / relative;
}

void LauncherRun::Publish(const PublishOptions& options) {
  const fs::path game = m_work / "game";
  // Cleared so files from an earlier Publish are neither published again nor expected by
  // ExpectPublishedGameFilesInstalled.
  fs::remove_all(game);
  fs::create_directories(game / "zn_Data");
  fs::copy_file(Bin(kDemoGame), game / "zn.exe");
  // The damaged-entry test finds its archive entry by this file's name.
  WriteFileBytes(game / "zn_Data" / "level1.dat", std::string(100000, 'L'));
  WriteFileBytes(game / "zn_Data" / "version.txt", options.gameVersion);
  for (const auto& [relative, bytes] : options.extraGameFiles) WriteFileBytes(game / relative, bytes);
  // Without an explicit launcher binary, the demo game is published as the launcher too.
  const fs::path launcher = options.launcherBinary.empty() ? fs::path(Bin(kDemoGame)) : options.launcherBinary;
#ifdef _WIN32
  LayOutUpdateTree(options, game, launcher, m_serverRoot / options.folder);
#else
  ChildOptions publish;
  publish.argv = {Bin("zn-publish"), "--game", game.string(), "--launcher", launcher.string(),
                  "--out", (m_serverRoot / options.folder).string(), "--agent-key", options.agentKey,
                  "--launcher-version", options.launcherVersion, "--launcher-name", options.launcherName,
                  "--game-version", options.gameVersion, "--text", options.gameVersion,
                  "--archive-name", options.archiveName, "--signing-key", TestSigningKeyFile().string()};
  publish.stdoutFile = m_work / "publish.log";
  publish.stderrFile = m_work / "publish.log";
  // stdout and stderr share one log, which is printed if publishing fails or runs past 60 s.
  ASSERT_EQ(RunChild(publish, 60000), 0) << ReadFileBytes(m_work / "publish.log");
#endif
}

void LauncherRun::Serve(const std::string& host) {
  // A second call does nothing, so the host and port of the first call stay in effect.
  if (m_server > 0 || m_inProcessServer) return;
#ifdef _WIN32
  ASSERT_EQ(host, "127.0.0.1") << "the in-process server listens on loopback only";
  m_inProcessServer = ServeUpdateTree(m_serverRoot, m_serverLog);
  m_port = m_inProcessServer->port();
#else
  const fs::path portFile = m_work / "port";
  ChildOptions serve;
  // Port 0 lets the server choose a port, which it writes to the port file.
  serve.argv = {Bin("zn-serve"), "--root", m_serverRoot.string(), "--port", "0", "--host", host,
                "--port-file", portFile.string()};
  serve.stdoutFile = m_work / "server.out";
  serve.stderrFile = m_serverLog;
  m_server = StartChild(serve);
  // Polls every 10 ms, up to 5 s, until the port file holds a number.
  for (int i = 0; i < 500 && m_port == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(portFile);
    in >> m_port;
  }
  ASSERT_NE(m_port, 0) << "zn-serve did not start";
#endif
  // Stored so ServerUrl and LoginUrl name the host the server listens on.
  m_serverHost = host;
}

void LauncherRun::ExpectPublishedGameFilesInstalled() const {
  const fs::path game = m_work / "game";
  // Each regular file of the published tree must exist installed with the same bytes; installed
  // files that are not in the tree are not checked.
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), game);
    EXPECT_TRUE(ReadFileBytes(entry.path()) == ReadFileBytes(Install(relative.string()))) << relative;
  }
}

std::string LauncherRun::ServerUrl(const std::string& path) const {
  return "http://" + m_serverHost + ":" + std::to_string(m_port) + "/" + path;
}

std::string LauncherRun::LoginUrl(const std::string& folder) const {
  return ServerUrl(folder + "/") + "?ip=127.0.0.1&port=7000&userid=player1&fatigue=0&signature=5f3a";
}

std::string LauncherRun::ExpectedGameLine(const std::string& folder) const {
  // The game line the launcher should produce: the server folder, the first MAC, and the login's
  // query pairs.
  return "?resserver=" + ServerUrl(folder + "/") + "&mac=" + FirstMac() +
         "&FullClient=false&GameName=Kordrath&ip=127.0.0.1&port=7000&userid=player1&fatigue=0&signature=5f3a";
}

int LauncherRun::RunLauncher(const std::string& parameters, const std::string& messageBoxAnswer) {
  // Always starts the window copy in the install folder.
  return RunLauncherAt(Install("launchBin.exe"), parameters, messageBoxAnswer);
}

pid_t LauncherRun::StartLauncherAt(const fs::path& exe, const std::string& parameters,
                                   const std::string& messageBoxAnswer) {
  // Any "*.exe" can be started, as by the shell: a copy the launcher made
  // without ever starting it may lack the execute bit.
  std::error_code ignored;
  // Errors are ignored, and the start itself then shows whether the file can run.
  fs::permissions(exe, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ignored);
  ChildOptions run;
  run.argv = {exe.string()};
  // An empty parameter string adds no argument, rather than an empty one.
  if (!parameters.empty()) run.argv.push_back(parameters);
  run.env = {{"ZN_HEADLESS", "1"},
             {"ZN_DEMO_GAME_RECORD", m_gameRecord.string()},
             {"ZN_MESSAGEBOX_ANSWER", messageBoxAnswer}};
  // Copied after the defaults, so a test's environment replaces any of them.
  for (const auto& [name, value] : m_launcherEnvironment) run.env[name] = value;
  // Every launcher process of the run (and those started by it) shares these.
  run.stderrFile = m_launcherStderr;
  run.stdoutFile = m_work / "launcher.stdout";
  const pid_t pid = StartChild(run);
  // Recorded so KillProcessesUnderDriveRoot can reap it if it is still running.
  m_started.push_back(pid);
  return pid;
}

int LauncherRun::RunLauncherAt(const fs::path& exe, const std::string& parameters,
                               const std::string& messageBoxAnswer) {
  const pid_t pid = StartLauncherAt(exe, parameters, messageBoxAnswer);
  // Waits up to 120 s; the pid is removed afterwards because it has already been reaped.
  const int code = WaitChild(pid, 120000);
  std::erase(m_started, pid);
  return code;
}

std::vector<pid_t> LauncherRun::ProcessesUnderDriveRoot() const { return ProcessesWithImageUnder(m_drives.root()); }

// Polls every 20 ms and returns false once the deadline passes with processes still running.
bool LauncherRun::WaitForProcessesUnderDriveRoot(int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ProcessesUnderDriveRoot().empty()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void LauncherRun::KillProcessesUnderDriveRoot() {
  // A launcher may start another while we look: look until nothing is left.
  for (int round = 0; round < 50; ++round) {
    const std::vector<pid_t> running = ProcessesUnderDriveRoot();
    if (running.empty()) break;
    for (const pid_t pid : running) KillProcess(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Only children of ours are reaped; a pid that is no longer ours is left alone.
  for (const pid_t pid : m_started) WaitChild(pid, 1000);
  m_started.clear();
}

void LauncherRun::WriteSetting(int agent, const std::string& key, const std::string& value) const {
  // The settings folder is created first, because ForgetLauncherState may have removed it.
  fs::create_directories(m_drives.Native(kSettingsFile).parent_path());
  // The section is the agent number as text, so agent 2 writes to [2].
  ASSERT_TRUE(os::WritePrivateProfileStringW(std::to_wstring(agent), Wide(key), Wide(value), kSettingsFile));
}

std::string LauncherRun::ReadSetting(int agent, const std::string& key) const {
  std::wstring value;
  // A missing key gives an empty string; values are read up to 4096 characters.
  os::GetPrivateProfileStringW(std::to_wstring(agent), Wide(key), L"", value, 4096, kSettingsFile);
  return Utf8(value);
}

std::wstring LauncherRun::DesktopFolder() const { return os::SHGetFolderPathW(os::SpecialFolder::Desktop); }

std::wstring LauncherRun::ShortcutTarget(const std::string& name) const {
  os::ShellLink link;
  // A missing or unreadable shortcut gives an empty target.
  if (!os::LoadShellLink(DesktopFolder() + L"\\" + Wide(name) + L".lnk", link)) return {};
  return link.targetPath;
}

std::vector<std::string> LauncherRun::TakeRequests() {
  std::vector<std::string> requests;
  const std::vector<std::string> lines = ReadLines(m_serverLog);
  // m_requestsSeen is a cursor, so each call returns only lines added since the last one. Lines
  // that are not GET are skipped but still counted, and each kept line is cut to method, path and
  // status, for example "GET /a 200".
  for (size_t i = m_requestsSeen; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string method, path, status;
    words >> method >> path >> status;
    if (method == "GET") requests.push_back(method + " " + path + " " + status);
  }
  m_requestsSeen = lines.size();
  return requests;
}

std::vector<std::string> LauncherRun::GameCommandLines(bool expectOne) {
  // The game is started detached and may still be writing its line when the
  // launcher has ended: wait for a complete line, not just for the file.
  const auto lineComplete = [this] {
    const std::string text = ReadFileBytes(m_gameRecord);
    return !text.empty() && text.back() == '\n';
  };
  // Waits up to 10 s in 20 ms steps, and only when a game line is expected; passing false reads at
  // once.
  for (int i = 0; expectOne && i < 500 && !lineComplete(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ReadLines(m_gameRecord);
}

std::vector<std::string> LauncherRun::LogLines() const { return LogLinesOf(Install("launchlog.txt")); }

std::vector<std::string> LauncherRun::LogLinesOf(const fs::path& logFile) const {
  // The launch log is read as UTF-16LE.
  std::wstring text = DecodeUtf16Le(ReadFileBytes(logFile));
  std::vector<std::string> lines;
  std::wistringstream in(text);
  for (std::wstring line; std::getline(in, line);) {
    // A byte-order mark at the start of a line is dropped.
    if (!line.empty() && line.front() == L'\xFEFF') line.erase(0, 1);
    // A 21-character bracketed prefix, '[' at index 0 and ']' at index 20, is removed before
    // comparing.
    if (line.size() >= 21 && line[0] == L'[' && line[20] == L']') line.erase(0, 21);
    lines.push_back(Utf8(line));
  }
  return lines;
}

bool LauncherRun::LogHas(const std::string& line) const {
  for (const std::string& logged : LogLines()) {
    // Only a whole-line match counts, not a substring.
    if (logged == line) return true;
  }
  return false;
}

std::string LauncherRun::StderrText() const { return ReadFileBytes(m_launcherStderr); }

std::vector<std::string> LauncherRun::MessageBoxes() const {
  std::vector<std::string> boxes;
  for (const std::string& line : ReadLines(m_launcherStderr)) {
    // Only the stderr lines that start with "MessageBox:" are kept.
    if (line.rfind("MessageBox:", 0) == 0) boxes.push_back(line);
  }
  return boxes;
}

std::string LauncherRun::FirstMac() const {
  // A 260-character buffer that GetFirstMacAddress fills with a terminated string.
  char mac[260] = {};
  GetFirstMacAddress(mac, sizeof mac);
  return mac;
}
