// The update engine: from the window's set-up until the game starts it walks
// the four steps (launcher version file, new launcher and hand-over, game
// version file, game archive and its install), retries failed downloads
// under their alternate names, decides by the version files, and replays a
// login captured meanwhile. It runs on the UI thread, polled by the window's
// timer, and reports everything it shows or asks to an observer; only the
// game's install runs on a worker of its own (game_install_job.h), which the
// engine polls and joins.
//
// The update server address in use is Config's (GetResUrl); the engine turns
// it into the four step addresses (InitDownloadUrl) and owns them, with the
// archive's file name. No other code builds update addresses.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "update/update_observer.h"
#include "update/update_step.h"

class CDownloadList;
class CGameInstallJob;
class CHttpDownload;

class CUpdateEngine {
 public:
  CUpdateEngine(IUpdateObserver& observer, CDownloadList& downloads);
  // Stops a game install that is still running and waits for its worker.
  ~CUpdateEngine();
  CUpdateEngine(const CUpdateEngine&) = delete;
  CUpdateEngine& operator=(const CUpdateEngine&) = delete;

  // ---- state carried over from an earlier launcher (the command line) ----
  // The first login address received; later ones do not replace it.
  void CaptureLogin(const std::wstring& url);
  const std::wstring& CapturedLoginUrl() const { return m_strVexaUrl; }
  void SetUpdateLaunchCount(int count) { m_nUpdateLaunchCount = count; }
  int UpdateLaunchCount() const { return m_nUpdateLaunchCount; }

  // ---- the steps ----
  // Builds the four addresses from the update server address in use.
  void InitDownloadUrl();
  // Enters step 1 from the beginning.
  void Start();
  // Enters the step unless it is the current one already.
  void SetStep(UpdateStep step);
  // Timer 1: watches the current step's download and acts once it has ended.
  void PollStep(UpdateStep step);
  // Timer 1: the running game install, else the current step.
  void Poll();
  // Whether the running game install, else the current step's download, has
  // ended, so that a Poll now would act on it: the window polls at once then
  // instead of at timer 1's next pass (a cheap check, made often).
  bool HasStepEnded();
  // Whether a finished task produced its file without error.
  bool CheckLoaderFinished(CHttpDownload* task);
  // Ends the update phase: the login or the game comes next.
  void OnUpdatesFinished();
  // Runs every step again (the update server address changed).
  void RestartUpdate();
  // Whether the freshly downloaded version file says nothing is to be updated.
  bool IsUpToDate(VersionKind kind);

  // ---- the game's install, which runs on a worker thread ----
  bool IsInstallingGame() const { return m_installJob != nullptr; }
  // The launcher is closing: the install stops at its next entry, the
  // staging folder goes and the installed game stays. Returns at once.
  void CancelGameInstall();
  // For the speed display: bytes unpacked since the last call, and the
  // bytes still to unpack. False when no install runs.
  bool TakeUnpackProgress(uint64_t& bytesSinceLast, uint64_t& bytesRemaining);

  UpdateStep CurrentStep() const { return m_step; }
  // The step's remote address and the file its download writes.
  const std::wstring& Address(UpdateStep step) const;
  std::wstring TargetPath(UpdateStep step) const;
  const std::wstring& ArchiveName() const { return m_strArchiveName; }

 private:
  struct StepRow;
  static const StepRow* FindStepRow(UpdateStep step);

  void EnterStep(UpdateStep step);
  // Retry under the step's alternate name, or give up with message 16.
  void HandleStepFailure(UpdateStep step, CHttpDownload* task);
  // A file that arrived whole but must not be used: it goes, and the attempt
  // counts as failed.
  void RefuseFetchedFile(UpdateStep step, CHttpDownload* task, const std::wstring& problem);
  void GiveUp(UpdateStep step, const std::wstring& address, CHttpDownload* task);
  void OnLauncherVersionFetched();
  void OnLauncherDownloaded(CHttpDownload* task);
  // Puts the downloaded launcher in the installed one's place; false leaves
  // the installed one as it was.
  bool ReplaceInstalledLauncher();
  void HandOverToNewLauncher();
  void OnGameVersionFetched();
  // What the fetched game version file says of the archive it offers.
  std::wstring ArchiveResumeKey() const;
  // Whether the partial archive of an earlier attempt or start is the one now
  // wanted; when not, it and its record go.
  bool KeepPartialArchive();
  void DiscardPartialArchive();
  void OnGameArchiveFetched();
  // The install's worker has finished: the rest of step 4 on the UI thread.
  void OnGameInstallFinished();
  // Stops the polling, shows the text (caption message 15) and closes.
  void GiveUpWith(const std::wstring& text, bool ownedByWindow);
  static std::wstring DiskFullText(const std::wstring& drive, uint64_t needed, uint64_t freeBytes);
  // The game could not be installed: the cause in a box, then close.
  void GiveUpInstall(const struct GameInstallResult& result);
  // Why a file that arrived whole must not be used (empty: it may).
  std::wstring ProblemWithFetchedFile(UpdateStep step, CHttpDownload& task) const;
  // The version the fetched version file offers (empty when it has none).
  static std::wstring OfferedVersion(VersionKind kind);
  // Makes the fetched version file the local copy, if it holds its version.
  bool AcceptVersionFile(VersionKind kind);

  IUpdateObserver& m_observer;
  CDownloadList& m_downloads;
  UpdateStep m_step = UpdateStep::None;
  std::wstring m_launchIni;
  std::wstring m_launchExe;
  std::wstring m_gameIni;
  std::wstring m_gameZip;
  // "zn.zip" until a game version file names another; kept across restarts.
  std::wstring m_strArchiveName;
  std::wstring m_strLocalGameVersion;
  std::wstring m_strLauncherBuild;
  std::wstring m_strVexaUrl;
  int m_nUpdateLaunchCount = 0;
  std::vector<std::wstring> m_extractedPaths;
  // The game install in progress (null when none runs).
  std::unique_ptr<CGameInstallJob> m_installJob;
  // Why the last fetched file was refused (empty: none was).
  std::wstring m_lastRefusal;
};
