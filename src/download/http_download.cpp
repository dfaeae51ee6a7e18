#include "download/http_download.h"

#include <utility>

#include "common/scoped_lock.h"
#include "config/log.h"
#include "platform/clock.h"

void CHttpDownload::Start(std::wstring url, std::wstring path) {
  url_ = std::move(url);
  path_ = std::move(path);
  ++attemptCount_;
}

void CHttpDownload::Stop() {
  ScopedLock hold(&lock_);
  cancel_.store(1, std::memory_order_release);
}

void CHttpDownload::ReDownload(std::wstring url) {
  WriteLog(L"ReDownload:" + url);
  Stop();
  ResetForNewAttempt();
  std::wstring path = path_;
  Start(std::move(url), std::move(path));
}

void CHttpDownload::ResetForNewAttempt() {
  SetState(kStateIdle);
  {
    ScopedLock hold(&lock_);
    totalBytes_ = 0;
    receivedBytes_ = 0;
    error_ = kErrorNone;
    receivedSinceTake_ = 0;
    completed_ = false;
    cancel_.store(0, std::memory_order_release);
  }
  stalledMs_ = 0;
  receivedAtLastLook_ = 0;
  lastLookTick_ = 0;
}

void CHttpDownload::CheckStall() { CheckStallAt(os::GetTickCount()); }

void CHttpDownload::CheckStallAt(uint32_t nowTick) {
  if (!stallCheckEnabled_) return;
  const uint64_t received = GetReceivedBytes();
  if (lastLookTick_ == 0) {
    receivedAtLastLook_ = received;
    lastLookTick_ = nowTick;
  }
  if (receivedAtLastLook_ == received) {
    stalledMs_ += nowTick - lastLookTick_;
  } else {
    stalledMs_ = 0;
    receivedAtLastLook_ = received;
  }
  if (stalledMs_ >= kStallLimitMs) {
    if (stallRetries_ < kMaxStallRetries) {
      ++stallRetries_;
      ReDownload(url_);
      // A restart by the watchdog is not an attempt of the update engine's.
      --attemptCount_;
    } else {
      SetError(kErrorStalled);
      stallRetries_ = 0;
    }
    stalledMs_ = 0;
  }
  // ReDownload cleared the last look; a restarted attempt starts its own
  // stall time from now.
  lastLookTick_ = nowTick;
}

bool CHttpDownload::IsFinished() {
  ScopedLock hold(&lock_);
  return error_ != kErrorNone || completed_ || (receivedBytes_ == totalBytes_ && totalBytes_ != 0);
}

float CHttpDownload::GetProgress() {
  ScopedLock hold(&lock_);
  if (totalBytes_ == 0) return 0.0f;
  return static_cast<float>(receivedBytes_) / static_cast<float>(totalBytes_);
}

int CHttpDownload::GetError() {
  ScopedLock hold(&lock_);
  return error_;
}

uint64_t CHttpDownload::TakeReceivedBytes() {
  ScopedLock hold(&lock_);
  const uint64_t taken = receivedSinceTake_;
  receivedSinceTake_ = 0;
  return taken;
}

uint64_t CHttpDownload::GetRemainingBytes() {
  ScopedLock hold(&lock_);
  return totalBytes_ > receivedBytes_ ? totalBytes_ - receivedBytes_ : 0;
}

uint64_t CHttpDownload::GetReceivedBytes() {
  ScopedLock hold(&lock_);
  return receivedBytes_;
}

void CHttpDownload::SetTotalBytes(uint64_t total) {
  ScopedLock hold(&lock_);
  totalBytes_ = total;
}

void CHttpDownload::SetReceivedBytes(uint64_t received) {
  ScopedLock hold(&lock_);
  // A new attempt starts from zero; the count never runs backwards within one.
  if (received > receivedBytes_) receivedSinceTake_ += received - receivedBytes_;
  receivedBytes_ = received;
}

void CHttpDownload::SetError(int error) {
  ScopedLock hold(&lock_);
  error_ = error;
}

void CHttpDownload::SetCompleted() {
  ScopedLock hold(&lock_);
  totalBytes_ = receivedBytes_;
  completed_ = true;
}
