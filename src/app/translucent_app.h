// The application object: what every start does (InitInstance) and how the
// process ends (ExitInstance).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class MessageTable;
class LaunchSettings;
class Config;
class CDownloadList;
class CRequestQueue;
class CImpIDispatch;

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
  // A copy outside the install folder: brings the installed launch.exe up to
  // date (from itself or the other way round) and starts it.
  void RunAsForeignCopy(const std::wstring& ownPath, const std::wstring& ownFolderLower,
                        const std::wstring& installLower);
  // Puts a copy of the started file in place of the installed launch.exe in
  // one step (a damaged installed launcher is replaced this way).
  void InstallStartedCopy(const std::wstring& ownPath, const std::wstring& target);
  // Starts the installed launch.exe (the hall's install-only start makes the
  // desktop shortcut to it instead).
  void StartInstalledLauncher(const std::wstring& target);
  // The installed launch.exe: copies itself to a free launchBin name and starts
  // that copy, so launch.exe stays free to be replaced while the window runs.
  void RunAsInstalledLauncher(const std::wstring& ownPath);
  // The running copy: opens the main window modally.
  void RunMainWindow();
  bool NewLauncherDownloadedCompletely() const;

  std::wstring m_strCommandLine;
  bool m_bInstallFolderKnown = false;
  // Started by the 2144 partner hall: install only, never open the window.
  bool m_bHallStart = false;
  std::unique_ptr<MessageTable> m_messages;
  std::unique_ptr<LaunchSettings> m_settings;
  std::unique_ptr<Config> m_config;
  // The one object page script reaches as window.external (the running copy only).
  std::unique_ptr<CImpIDispatch> m_scriptObject;
  std::unique_ptr<CDownloadList> m_downloads;
  std::unique_ptr<CRequestQueue> m_requests;
  // The drawing library's token while it runs (the running copy's window
  // draws with it); 0 when it was not started or needs no start.
  std::uintptr_t m_drawingToken = 0;
};
