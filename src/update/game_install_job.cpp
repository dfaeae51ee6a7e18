/*
 * Runs InstallGameArchive on a worker thread that the constructor starts and the destructor
 * cancels and joins. The UI thread reads progress from the shared UnpackProgress counters while
 * the worker runs.
 */
#include "update/game_install_job.h"

#include <algorithm>

CGameInstallJob::CGameInstallJob(std::wstring archive, std::wstring install, std::wstring gameExe,
                                 std::wstring fetchedVersionFile)
    : m_archive(std::move(archive)),
      m_install(std::move(install)),
      m_gameExe(std::move(gameExe)),
      m_fetchedVersionFile(std::move(fetchedVersionFile)),
      m_worker([this] { Run(); }) {}

CGameInstallJob::~CGameInstallJob() {
  Cancel();
  if (m_worker.joinable()) m_worker.join();
}

void CGameInstallJob::Run() {
  m_result = InstallGameArchive(m_archive, m_install, m_gameExe, m_fetchedVersionFile, &m_extractedPaths,
                                &m_progress);
  // The release store pairs with IsFinished's acquire load, so the result and paths written above
  // are visible once it reads true.
  m_finished.store(true, std::memory_order_release);
}

float CGameInstallJob::Fraction() const {
  const uint64_t total = TotalBytes();
  if (total == 0) return IsFinished() ? 1.0f : 0.0f;
  return static_cast<float>(std::min<double>(1.0, static_cast<double>(BytesDone()) / static_cast<double>(total)));
}

uint64_t CGameInstallJob::TakeUnpackedBytes() {
  const uint64_t done = BytesDone();
  // If the counter has gone back below the last reading, the result is clamped to zero; from 300
  // taken to 1000 done, it returns 700.
  const uint64_t taken = done - std::min(done, m_bytesTaken);
  m_bytesTaken = done;
  return taken;
}
