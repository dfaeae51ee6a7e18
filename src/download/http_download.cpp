/*
 * Holds the counters of one download task, which the UI thread polls and the transfer's worker
 * thread writes. Every counter read or written under m_lock goes through one short locked method,
 * so each read sees one consistent value. Cancellation is a separate atomic flag that the worker
 * polls without the lock. The stall watchdog's fields are touched by the UI thread alone.
 * ReDownload chains Stop, ResetForNewAttempt and Start, so a restart cancels first, then clears,
 * then counts a new attempt.
 */
#include "download/http_download.h"

#include <utility>

#include "common/scoped_lock.h"
#include "config/log.h"
#include "platform/clock.h"

void CHttpDownload::Start(std::wstring url, std::wstring path) {
  m_url = std::move(url);
  m_path = std::move(path);
  ++m_attemptCount;
}

void CHttpDownload::Stop() {
  ScopedLock hold(&m_lock);
  // The release store pairs with the acquire load in IsCancelRequested, so the worker sees the
  // request at its next poll.
  m_cancel.store(1, std::memory_order_release);
}

void CHttpDownload::ReDownload(std::wstring url) {
  WriteLog(L"ReDownload:" + url);
  Stop();
  // Clearing comes after Stop and before Start, so the new attempt never begins with the old
  // attempt's counters, error or digest.
  ResetForNewAttempt();
  std::wstring path = m_path;
  Start(std::move(url), std::move(path));
}

void CHttpDownload::EnableResume(std::wstring recordPath, std::wstring key) {
  m_resumeRecordPath = std::move(recordPath);
  m_resumeKey = std::move(key);
}

void CHttpDownload::ResetForNewAttempt() {
  SetState(kStateIdle);
  {
    ScopedLock hold(&m_lock);
    m_totalBytes = 0;
    m_receivedBytes = 0;
    m_error = kErrorNone;
    m_receivedSinceTake = 0;
    m_completed = false;
    m_finishedSize = 0;
    m_sha256.clear();
    m_diskFullDrive.clear();
    m_diskNeededBytes = 0;
    m_diskFreeBytes = 0;
    // The cancel flag is lowered here; without this, the restarted attempt would end at its first
    // poll.
    m_cancel.store(0, std::memory_order_release);
  }
  m_stalledMs = 0;
  m_receivedAtLastLook = 0;
  m_lastLookTick = 0;
}

void CHttpDownload::CheckStall() { CheckStallAt(os::GetTickCount()); }

void CHttpDownload::CheckStallAt(uint32_t nowTick) {
  if (!m_stallCheckEnabled) return;
  const uint64_t received = GetReceivedBytes();
  // A tick of 0 means no look yet: the first look only sets the baseline, so it adds 0 ms.
  if (m_lastLookTick == 0) {
    m_receivedAtLastLook = received;
    m_lastLookTick = nowTick;
  }
  if (m_receivedAtLastLook == received) {
    // The unsigned subtraction stays correct across the 2^32 wrap. Example: looks at ticks 1000,
    // 3000 and 6000 with no new byte add 2000, then 3000, reaching the 5000 ms limit.
    m_stalledMs += nowTick - m_lastLookTick;
  } else {
    m_stalledMs = 0;
    m_receivedAtLastLook = received;
  }
  if (m_stalledMs >= kStallLimitMs) {
    // m_stallRetries is not cleared by ResetForNewAttempt, so restarts count up across attempts
    // until the fourth stall fails the task.
    if (m_stallRetries < kMaxStallRetries) {
      ++m_stallRetries;
      ReDownload(m_url);
      // A restart by the watchdog is not an attempt of the update engine's.
      --m_attemptCount;
    } else {
      SetError(kErrorStalled);
      m_stallRetries = 0;
    }
    m_stalledMs = 0;
  }
  // ReDownload cleared the last look; a restarted attempt starts its own
  // stall time from now.
  m_lastLookTick = nowTick;
}

bool CHttpDownload::IsFinished() {
  ScopedLock hold(&m_lock);
  return m_error != kErrorNone || m_completed ||
         (m_finishOnCount && m_receivedBytes == m_totalBytes && m_totalBytes != 0);
}

float CHttpDownload::GetProgress() {
  ScopedLock hold(&m_lock);
  if (m_totalBytes == 0) return 0.0f;
  // Example: 50 of 200 bytes gives 0.25.
  return static_cast<float>(m_receivedBytes) / static_cast<float>(m_totalBytes);
}

int CHttpDownload::GetError() {
  ScopedLock hold(&m_lock);
  return m_error;
}

uint64_t CHttpDownload::TakeReceivedBytes() {
  ScopedLock hold(&m_lock);
  const uint64_t taken = m_receivedSinceTake;
  m_receivedSinceTake = 0;
  return taken;
}

uint64_t CHttpDownload::GetRemainingBytes() {
  ScopedLock hold(&m_lock);
  // This clamps at 0 when more arrived than was announced.
  return m_totalBytes > m_receivedBytes ? m_totalBytes - m_receivedBytes : 0;
}

uint64_t CHttpDownload::GetReceivedBytes() {
  ScopedLock hold(&m_lock);
  return m_receivedBytes;
}

void CHttpDownload::SetTotalBytes(uint64_t total) {
  ScopedLock hold(&m_lock);
  m_totalBytes = total;
}

void CHttpDownload::SetReceivedBytes(uint64_t received) {
  ScopedLock hold(&m_lock);
  // A new attempt starts from zero; the count never runs backwards within one.
  if (received > m_receivedBytes) m_receivedSinceTake += received - m_receivedBytes;
  m_receivedBytes = received;
}

void CHttpDownload::SetKeptBytes(uint64_t kept) {
  ScopedLock hold(&m_lock);
  // m_receivedSinceTake is left alone, so TakeReceivedBytes never counts kept bytes.
  m_receivedBytes = kept;
}

void CHttpDownload::SetError(int error) {
  ScopedLock hold(&m_lock);
  m_error = error;
}

void CHttpDownload::SetCompleted() {
  ScopedLock hold(&m_lock);
  // After this, GetProgress reads 1 whenever any byte arrived, even without an announced size.
  m_totalBytes = m_receivedBytes;
  m_completed = true;
}

void CHttpDownload::SetFinishedFile(uint64_t size, std::wstring sha256) {
  ScopedLock hold(&m_lock);
  m_finishedSize = size;
  m_sha256 = std::move(sha256);
}

void CHttpDownload::SetDiskShortage(std::wstring drive, uint64_t neededBytes, uint64_t freeBytes) {
  ScopedLock hold(&m_lock);
  m_diskFullDrive = std::move(drive);
  m_diskNeededBytes = neededBytes;
  m_diskFreeBytes = freeBytes;
}

std::wstring CHttpDownload::GetSha256() {
  ScopedLock hold(&m_lock);
  return m_sha256;
}

uint64_t CHttpDownload::GetReceivedSize() {
  ScopedLock hold(&m_lock);
  return m_finishedSize;
}

std::wstring CHttpDownload::GetDiskFullDrive() {
  ScopedLock hold(&m_lock);
  return m_diskFullDrive;
}

uint64_t CHttpDownload::GetDiskNeededBytes() {
  ScopedLock hold(&m_lock);
  return m_diskNeededBytes;
}

uint64_t CHttpDownload::GetDiskFreeBytes() {
  ScopedLock hold(&m_lock);
  return m_diskFreeBytes;
}
