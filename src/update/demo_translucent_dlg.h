// The launcher's main window: the update engine, the login flows and the game
// start run here, on the UI thread, driven by the window's timers.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/singleton.h"
#include "ui/translucent_button.h"
#include "ui/translucent_dialog.h"
#include "ui/translucent_progress_bar.h"

class CHttpDownload;
class CHttpTextRequest;
class CDemoStandardDlg;

// Control ids of the main window.
inline constexpr int kIdMinimizeButton = 1011;
inline constexpr int kIdCloseButton = 1013;
inline constexpr int kIdProgressBar = 1016;
inline constexpr int kIdDriveButton = 1026;
inline constexpr int kIdQQStartButton = 1028;

// Timer ids of the main window.
inline constexpr uint32_t kTimerPollStep = 1;
inline constexpr uint32_t kTimerSpeedDisplay = 2;
inline constexpr uint32_t kTimerKeepIdle = 3;
inline constexpr uint32_t kTimerMessageBoxQueue = 5;

// Close codes of CloseLauncher.
inline constexpr int kCloseHandOver = 0;
inline constexpr int kCloseGiveUp = 1;
inline constexpr int kCloseGameStarted = 2;

// Update steps.
inline constexpr int kStepLauncherVersion = 1;
inline constexpr int kStepLauncherDownload = 2;
inline constexpr int kStepGameVersion = 3;
inline constexpr int kStepGameArchive = 4;

// IsUpToDate kinds.
inline constexpr int kVersionLauncher = 0;
inline constexpr int kVersionGame = 1;

// A rectangle in window coordinates that reacts to clicks (strictly inside).
struct HitRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool Contains(int x, int y) const {
    return left < x && x < left + width && top < y && y < top + height;
  }
};

class CDemoTranslucentDlg : public CTranslucentDialog, public Singleton<CDemoTranslucentDlg> {
 public:
  // The main window with its background image; `commandLine` is the
  // launcher's parameter text.
  CDemoTranslucentDlg(int backgroundImageId, const wchar_t* imageType, std::wstring commandLine);
  ~CDemoTranslucentDlg() override;

  using Singleton<CDemoTranslucentDlg>::getSingleton;
  using Singleton<CDemoTranslucentDlg>::getSingletonPtr;

  // ---- window (main_window.cpp) ----
  void OnTimer(uint32_t id) override;
  void OnKickIdle() override;
  // The player (or the system) closes the window: the launcher gives up.
  void OnCloseRequest() override;
  // A left-button release on an image button: acts on the button under the cursor.
  void DispatchClick();
  // The same for a point in window coordinates.
  void DispatchClickAt(int x, int y);
  void QueueMessageBox(const std::wstring& text);
  void CloseLauncher(int closeCode);
  void CleanUpTempLauncher();
  void MoveInstallFolder(const std::wstring& folder);

  // ---- update engine (update_steps.cpp) ----
  void InitDownloadUrl();
  void SetStep(int step);
  void PollStep(int step);
  bool CheckLoaderFinished(CHttpDownload* task);
  void OnUpdatesFinished();
  void RestartUpdate();

  // ---- version files (version_check.cpp) ----
  bool IsUpToDate(int kind);

  // ---- game start (game_launch.cpp) ----
  void LaunchGame();
  void StartGameIfAllowed();
  // The game's command line for the current state (also used by LaunchGame).
  std::wstring BuildGameCommandLine() const;

  // ---- login flows (login_flows.cpp) ----
  void OnVexaLoginCallback(const std::wstring& url);
  std::wstring AdjustLoginUrl(const std::wstring& url);
  void RequestRecommendedServer();
  void OnVerifyQQServerStatus(CHttpTextRequest* request);
  void ReportLastVisit(const std::wstring& url);
  void BuildLocalLastServer();

  // ---- progress display (speed_display.cpp) ----
  void UpdateSpeedDisplay();

  // ---- state read by other parts and by tests ----
  int CurrentStep() const { return m_nCurrentStep; }
  const std::wstring& CapturedLoginUrl() const { return m_strVexaUrl; }
  const std::wstring& LoginQuery() const { return m_strLoginQuery; }
  int UpdateLaunchCount() const { return m_nUpdateLaunchCount; }
  CTranslucentProgressBar& ProgressBar() { return m_progressBar; }
  CTranslucentButton& QQStartButton() { return m_btnQQStart; }
  CTranslucentButton& MinimizeButton() { return m_btnMinimize; }
  CTranslucentButton& CloseButton() { return m_btnClose; }
  CTranslucentButton& DriveButton() { return m_btnDrive; }
  const HitRect& MinimizeRect() const { return m_rcMinimize; }
  const HitRect& CloseRect() const { return m_rcClose; }
  const HitRect& DriveRect() const { return m_rcDrive; }
  const HitRect& QQStartRect() const { return m_rcQQStart; }
  const std::deque<std::wstring>& MessageBoxQueue() const { return m_messageBoxQueue; }
  CDemoStandardDlg* StandardDialog() const;

  std::wstring m_launchIni;
  std::wstring m_launchExe;
  std::wstring m_gameIni;
  std::wstring m_gameZip;

 protected:
  std::unique_ptr<CStandardDialog> NewCompanionDialog() override;
  void SetUpChildControls() override;
  // The running launcher's own file (the file the window moves and hands over).
  virtual std::wstring OwnExecutablePath() const;

 private:
  void EnterStep(int step);
  // Retry, or give up with message 16 and close, after a failed download.
  void HandleStepFailure(int step, CHttpDownload* task);
  void GiveUp(int step, const std::wstring& address, CHttpDownload* task);
  void OnLauncherVersionFetched();
  void OnLauncherDownloaded(CHttpDownload* task);
  void OnGameVersionFetched();
  void OnGameArchiveFetched();
  // The archive did not unpack completely: message 16 and close.
  void GiveUpAfterExtraction();
  void SetLabelText(int labelId, const std::wstring& text);
  void ShowLabel(int labelId, bool visible);
  void ShowNextQueuedMessageBox();

  std::wstring m_strLoginQuery;
  CTranslucentProgressBar m_progressBar{kIdProgressBar};
  std::wstring m_strVexaUrl;
  CTranslucentButton m_btnMinimize{kIdMinimizeButton};
  CTranslucentButton m_btnClose{kIdCloseButton};
  CTranslucentButton m_btnDrive{kIdDriveButton};
  CTranslucentButton m_btnQQStart{kIdQQStartButton};
  HitRect m_rcMinimize;
  HitRect m_rcClose;
  HitRect m_rcDrive;
  HitRect m_rcQQStart;
  int m_nCurrentStep = 0;
  std::wstring m_strLocalGameVersion;
  std::wstring m_strLauncherBuild;
  std::vector<std::wstring> m_extractedPaths;
  int m_nUpdateLaunchCount = 0;
  std::deque<std::wstring> m_messageBoxQueue;
  uint32_t m_nNextIdleTime = 0;
  std::wstring m_strCommandLine;
};
