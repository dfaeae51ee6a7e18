/*
 * Supplies the main-window fixture's setup and teardown, and builds its process-wide objects and
 * window. SetUp points the update server at a loopback port that nothing listens on. StartProcess
 * creates the settings, config, download list and request queue in that order. OpenWindow builds
 * and initialises a TestMainWindow, then stops its downloads. EndProcess destroys all of these in
 * the reverse order, and TearDown runs it before the base fixture removes the toolkit.
 */
#include "support/main_window_fixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/wide_format.h"
#include "config/install_folder.h"
#include "support/local_http_server.h"
#include "update/partner_platform_test_seam.h"
#include "update/update_flags.h"

void MainWindowTest::SetUp() {
  LauncherTest::SetUp();
  ResetUpdateFlags();
  // The port is bound and released again, so requests to this server are refused instead of
  // answered.
  m_unusedPort = UnusedLocalPort();
  m_updateServer = FormatWide(L"http://127.0.0.1:%d/vexa/zarnoth/", m_unusedPort);
}

void MainWindowTest::TearDown() {
  // The window and process objects go before the base TearDown replaces the toolkit they were made
  // under.
  EndProcess();
  SetPartnerPlatformHostForTest(L"");
  ResetUpdateFlags();
  LauncherTest::TearDown();
}

void MainWindowTest::ResetUpdateFlags() {
  G_IF_GAME_UPDATE_FINISH = false;
  g_bLauncherFileConsistent = true;
}

void MainWindowTest::EndProcess() {
  // The window first: it owns the companion and the server dialog. Each
  // singleton goes before the next one of its type is made.
  m_window.reset();
  m_requests.reset();
  m_downloads.reset();
  m_config.reset();
  m_settings.reset();
}

void MainWindowTest::StartProcess(int agent) {
  // Any objects from an earlier start are destroyed first, so no two of the same kind exist at
  // once.
  EndProcess();
  UseAgent(agent);
  m_settings = std::make_unique<LaunchSettings>();
  m_config = std::make_unique<Config>();
  m_config->SetResUrl(m_updateServer);
  m_downloads = std::make_unique<CDownloadList>();
  m_requests = std::make_unique<CRequestQueue>();
}

TestMainWindow& MainWindowTest::OpenWindow(const std::wstring& commandLine) {
  if (!m_config) StartProcess();
  // Resetting before make_unique destroys the old window before the new one is constructed;
  // assigning alone would build the new one first.
  m_window.reset();
  m_window = std::make_unique<TestMainWindow>(0, L"PNG", commandLine);
  m_window->Initialise();
  m_downloads->StopAllDownloads();
  return *m_window;
}

std::wstring MainWindowTest::OtherUpdateServer() const {
  // Uses the same unused port as UpdateServer(), under a different folder.
  return FormatWide(L"http://127.0.0.1:%d/other/zarnoth/", m_unusedPort);
}

// The install folder ends with a backslash, so "launchBin.exe" becomes C:\Zarnoth\launchBin.exe.
std::wstring MainWindowTest::InstallPath(const std::wstring& name) { return GetInstallFolder() + name; }

void MainWindowTest::WriteInstallFile(const std::wstring& name, const std::string& bytes) const {
  WriteFileBytes(m_drives.Native(InstallPath(name)), bytes);
}

// Re-reads the whole log every 20 ms and gives up after 10 seconds.
bool MainWindowTest::WaitForLogLine(const std::wstring& line) const {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!LogHas(line)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::vector<std::wstring> MainWindowTest::LogLinesStartingWith(const std::wstring& prefix) const {
  std::vector<std::wstring> found;
  for (const std::wstring& line : LogLines()) {
    // An empty prefix matches every line, and a line shorter than the prefix never matches.
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  }
  return found;
}
