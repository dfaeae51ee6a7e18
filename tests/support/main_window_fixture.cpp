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
  unusedPort_ = UnusedLocalPort();
  updateServer_ = FormatWide(L"http://127.0.0.1:%d/vexa/zarnoth/", unusedPort_);
}

void MainWindowTest::TearDown() {
  EndProcess();
  SetPartnerPlatformHostForTest(L"");
  ResetUpdateFlags();
  LauncherTest::TearDown();
}

void MainWindowTest::ResetUpdateFlags() {
  G_IF_GAME_UPDATE_FINISH = false;
  g_bLauncherFileConsistent = true;
  g_strArchiveName = L"zn.zip";
}

void MainWindowTest::EndProcess() {
  // The window first: it owns the companion and the server dialog. Each
  // singleton goes before the next one of its type is made.
  window_.reset();
  requests_.reset();
  downloads_.reset();
  config_.reset();
  settings_.reset();
}

void MainWindowTest::StartProcess(int agent) {
  EndProcess();
  UseAgent(agent);
  settings_ = std::make_unique<LaunchSettings>();
  config_ = std::make_unique<Config>();
  config_->SetResUrl(updateServer_);
  downloads_ = std::make_unique<CDownloadList>();
  requests_ = std::make_unique<CRequestQueue>();
}

TestMainWindow& MainWindowTest::OpenWindow(const std::wstring& commandLine) {
  if (!config_) StartProcess();
  window_.reset();
  window_ = std::make_unique<TestMainWindow>(0, L"PNG", commandLine);
  window_->Initialise();
  downloads_->StopAllDownloads();
  return *window_;
}

std::wstring MainWindowTest::OtherUpdateServer() const {
  return FormatWide(L"http://127.0.0.1:%d/other/zarnoth/", unusedPort_);
}

std::wstring MainWindowTest::InstallPath(const std::wstring& name) { return GetInstallFolder() + name; }

void MainWindowTest::WriteInstallFile(const std::wstring& name, const std::string& bytes) const {
  WriteFileBytes(drives_.Native(InstallPath(name)), bytes);
}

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
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  }
  return found;
}
