// The application object: what every start does (InitInstance) and how the
// process ends (ExitInstance).
#pragma once
#include <memory>
#include <string>

class MessageTable;
class LaunchSettings;
class Config;
class CDownloadList;
class CRequestQueue;

class CTranslucentApp {
 public:
  explicit CTranslucentApp(std::wstring commandLine);
  ~CTranslucentApp();

  // Runs the start; always returns false (the application never enters a
  // message loop of its own).
  bool InitInstance();
  // Stops the downloads and tears the process-wide objects down in order;
  // returns the process's exit code.
  int ExitInstance();

  const std::wstring& CommandLine() const { return m_strCommandLine; }

 private:
  // Opens the main window modally (the running copy).
  void RunMainWindow();

  std::wstring m_strCommandLine;
  bool m_bInstallFolderKnown = false;
  std::unique_ptr<MessageTable> m_messages;
  std::unique_ptr<LaunchSettings> m_settings;
  std::unique_ptr<Config> m_config;
  std::unique_ptr<CDownloadList> m_downloads;
  std::unique_ptr<CRequestQueue> m_requests;
};
