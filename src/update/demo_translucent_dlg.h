// The launcher's main window: it shows what the update engine reports, hands
// the page's logins to the login flows and starts the game. The engine itself
// (update_engine.h) runs the steps; the window drives it with its timers.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/singleton.h"
#include "ui/geometry.h"
#include "ui/translucent_button.h"
#include "ui/translucent_dialog.h"
#include "ui/translucent_progress_bar.h"
#include "update/update_engine.h"
#include "update/update_observer.h"
#include "update/update_step.h"
#include "web/companion_host.h"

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

class CDemoTranslucentDlg : public CTranslucentDialog,
                            public Singleton<CDemoTranslucentDlg>,
                            public IUpdateObserver,
                            public ICompanionHost {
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
  // An image button was released: the click is dispatched by the cursor's place.
  void OnControlClicked(CTranslucentWnd* sender) override;
  // Acts on every button whose hit area holds the cursor.
  void DispatchClick();
  // The same for a point in window coordinates.
  void DispatchClickAt(ui::Point point);
  void QueueMessageBox(const std::wstring& text);
  void CloseLauncher(CloseCode closeCode);
  void CleanUpTempLauncher();
  // Moves the launcher and the whole install folder to `folder` (ending with
  // "\") and restarts from there; a move that cannot be completed leaves
  // everything where it was and tells the player.
  void MoveInstallFolder(const std::wstring& folder);

  // ---- the update engine, as other parts of the window use it ----
  CUpdateEngine& Engine() { return m_engine; }
  const CUpdateEngine& Engine() const { return m_engine; }
  void SetStep(UpdateStep step) { m_engine.SetStep(step); }
  void RestartUpdate() { m_engine.RestartUpdate(); }
  bool IsUpToDate(VersionKind kind) { return m_engine.IsUpToDate(kind); }
  UpdateStep CurrentStep() const { return m_engine.CurrentStep(); }
  const std::wstring& CapturedLoginUrl() const { return m_engine.CapturedLoginUrl(); }
  int UpdateLaunchCount() const { return m_engine.UpdateLaunchCount(); }

  // ---- game start (game_launch.cpp) ----
  void LaunchGame();
  void StartGameIfAllowed();
  // The game's command line for the current state (also used by LaunchGame).
  std::wstring BuildGameCommandLine() const;

  // ---- login flows (login_flows.cpp) ----
  void OnVexaLoginCallback(const std::wstring& url);
  std::wstring AdjustLoginUrl(const std::wstring& url) override;
  void RequestRecommendedServer();
  void OnVerifyQQServerStatus(CHttpTextRequest* request);
  void ReportLastVisit(const std::wstring& url);
  void BuildLocalLastServer();

  // ---- progress display (speed_display.cpp) ----
  void UpdateSpeedDisplay();

  // ---- state read by tests ----
  const std::wstring& LoginQuery() const { return m_strLoginQuery; }
  CTranslucentProgressBar& ProgressBar() { return m_progressBar; }
  CTranslucentButton& QQStartButton() { return m_btnQQStart; }
  CTranslucentButton& MinimizeButton() { return m_btnMinimize; }
  CTranslucentButton& CloseButton() { return m_btnClose; }
  CTranslucentButton& DriveButton() { return m_btnDrive; }
  const ui::Rect& MinimizeRect() const { return m_rcMinimize; }
  const ui::Rect& CloseRect() const { return m_rcClose; }
  const ui::Rect& DriveRect() const { return m_rcDrive; }
  const ui::Rect& QQStartRect() const { return m_rcQQStart; }
  const std::deque<std::wstring>& MessageBoxQueue() const { return m_messageBoxQueue; }
  CDemoStandardDlg* StandardDialog() const;

 protected:
  std::unique_ptr<CStandardDialog> NewCompanionDialog() override;
  void SetUpChildControls() override;
  // The running launcher's own file (the file the window moves and hands over).
  virtual std::wstring OwnExecutablePath() const;

 private:
  // The command line's "GameUrl=" and "&UpdateLaunchCount=" (a hand-over's
  // or a partner's), read into the engine and Config.
  void ReadCommandLine();
  void SetLabelText(int labelId, const std::wstring& text);
  void ShowLabel(int labelId, bool visible);
  void ShowNextQueuedMessageBox();
  // Stops timer 1 and the polls the idle processing makes between its passes.
  void StopPollingSteps();
  static int LabelId(StatusLabel label);

  // IUpdateObserver
  void OnProgress(float fraction) override;
  void OnStatusText(StatusLabel label, const std::wstring& text) override;
  void OnStatusLabelShown(StatusLabel label, bool shown) override;
  int OnMessageBox(const std::wstring& text, const std::wstring& caption,
                   ui::MessageBoxButtons buttons, bool ownedByWindow) override;
  void OnStopPolling() override;
  void OnCloseLauncher(CloseCode code) override;
  void OnEndDialog(int result) override;
  void OnStartGameWithoutLogin() override;
  void OnStartButtonEnabled(bool enabled) override;
  void OnReplayLogin(const std::wstring& url) override;
  void OnNotifyPageUpdatesFinished() override;

  // ICompanionHost
  bool HasCapturedLogin() const override { return !m_engine.CapturedLoginUrl().empty(); }
  void OnLoginAddress(const std::wstring& url) override { OnVexaLoginCallback(url); }
  bool UpdatesFinished() const override;
  std::vector<std::string> MacAddressList() const override;

  std::wstring m_strLoginQuery;
  CTranslucentProgressBar m_progressBar{kIdProgressBar};
  CTranslucentButton m_btnMinimize{kIdMinimizeButton};
  CTranslucentButton m_btnClose{kIdCloseButton};
  CTranslucentButton m_btnDrive{kIdDriveButton};
  CTranslucentButton m_btnQQStart{kIdQQStartButton};
  ui::Rect m_rcMinimize;
  ui::Rect m_rcClose;
  ui::Rect m_rcDrive;
  ui::Rect m_rcQQStart;
  CUpdateEngine m_engine;
  std::deque<std::wstring> m_messageBoxQueue;
  uint32_t m_nNextIdleTime = 0;
  // Timer 1 runs: the steps are polled (also from the idle processing).
  bool m_bPollingSteps = false;
  std::wstring m_strCommandLine;
};
