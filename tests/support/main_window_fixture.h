// A main window as the running launcher has it, for tests of its logic: the
// test's own drive root, the process-wide objects that start-up creates, and
// a CDemoTranslucentDlg whose companion and controls are set up. The window's
// update server is a loopback address where nothing listens, and the first
// step's download is stopped, so each test drives the window itself.
#pragma once
#include <memory>
#include <string>

#include "config/config.h"
#include "config/launch_settings.h"
#include "download/download_list.h"
#include "download/request_queue.h"
#include "support/launcher_test.h"
#include "update/demo_translucent_dlg.h"
#include "web/demo_standard_dlg.h"

// Opens the window's protected initialisation without the modal loop.
// Its own executable is a file of the test's drive root, so that moving or
// handing over the launcher never touches the test program itself.
class TestMainWindow : public CDemoTranslucentDlg {
 public:
  using CDemoTranslucentDlg::CDemoTranslucentDlg;
  bool Initialise() { return OnInitDialog(); }
  std::wstring ownExecutable = L"C:\\Zarnoth\\launchBin.exe";

 protected:
  std::wstring OwnExecutablePath() const override { return ownExecutable; }
};

class MainWindowTest : public LauncherTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the process-wide objects as a start of this edition would (after
  // ending those of an earlier start). OpenWindow does it for agent 2 when no
  // test did it first.
  void StartProcess(int agent = 2);
  // Destroys the window and the process-wide objects in start-up's reverse order.
  void EndProcess();
  // Opens the main window with the launcher's parameter text and stops the
  // download that its set-up started.
  TestMainWindow& OpenWindow(const std::wstring& commandLine = L"");
  CDemoStandardDlg& Companion() { return *m_window->StandardDialog(); }
  // The update server in use until a test changes it (ends with "/").
  const std::wstring& UpdateServer() const { return m_updateServer; }
  // A folder address on a second loopback port where nothing listens.
  std::wstring OtherUpdateServer() const;

  static std::wstring InstallPath(const std::wstring& name);
  void WriteInstallFile(const std::wstring& name, const std::string& bytes) const;
  // Waits (at most 10 s) until the log has the line.
  bool WaitForLogLine(const std::wstring& line) const;
  // Log lines that start with `prefix`.
  std::vector<std::wstring> LogLinesStartingWith(const std::wstring& prefix) const;

  std::unique_ptr<LaunchSettings> m_settings;
  std::unique_ptr<Config> m_config;
  std::unique_ptr<CDownloadList> m_downloads;
  std::unique_ptr<CRequestQueue> m_requests;
  std::unique_ptr<TestMainWindow> m_window;

 private:
  void ResetUpdateFlags();

  std::wstring m_updateServer;
  int m_unusedPort = 0;
};
