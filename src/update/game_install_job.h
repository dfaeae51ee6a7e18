// The game's install (InstallGameArchive) on a worker thread, so that the
// window keeps its timers, draws and answers while the archive is unpacked.
// The owner polls it from the UI thread; a cancel stops the unpacking at its
// next entry (the staging folder goes, the installed game stays). The worker
// is joined before the job is destroyed, and it touches nothing of its
// owner's: it works on copies of its arguments and its own result.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "archive/extract_archive.h"
#include "update/game_install.h"

class CGameInstallJob {
 public:
  // Starts the worker.
  CGameInstallJob(std::wstring archive, std::wstring install, std::wstring gameExe,
                  std::wstring fetchedVersionFile);
  // Cancels and waits for the worker.
  ~CGameInstallJob();
  CGameInstallJob(const CGameInstallJob&) = delete;
  CGameInstallJob& operator=(const CGameInstallJob&) = delete;

  // The worker has finished: Result() and ExtractedPaths() may be read.
  bool IsFinished() const { return m_finished.load(std::memory_order_acquire); }
  const GameInstallResult& Result() const { return m_result; }
  const std::vector<std::wstring>& ExtractedPaths() const { return m_extractedPaths; }

  // Bytes of the archive's entries unpacked so far, of TotalBytes() (0 until
  // the worker has read the archive's directory).
  uint64_t BytesDone() const { return m_progress.m_bytesDone.load(std::memory_order_relaxed); }
  uint64_t TotalBytes() const { return m_progress.m_bytesTotal.load(std::memory_order_relaxed); }
  // The part done, 0.0 to 1.0.
  float Fraction() const;
  // Bytes unpacked since the last call (the display's speed tick).
  uint64_t TakeUnpackedBytes();

  // Asks the worker to stop; returns at once.
  void Cancel() { m_progress.m_cancel.store(true); }

 private:
  void Run();

  const std::wstring m_archive;
  const std::wstring m_install;
  const std::wstring m_gameExe;
  const std::wstring m_fetchedVersionFile;
  UnpackProgress m_progress;
  uint64_t m_bytesTaken = 0;  // UI thread only
  // Written by the worker before m_finished is set.
  GameInstallResult m_result;
  std::vector<std::wstring> m_extractedPaths;
  std::atomic<bool> m_finished{false};
  // Last: started when everything above exists, joined first.
  std::thread m_worker;
};
