// A download task: one remote file fetched into one local file. The UI thread
// polls the task's counters, progress and error; a transfer (see
// CLibCurlDownload) reports into them from its worker thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "common/critical_section.h"

class CHttpDownload {
 public:
  // Error codes the update engine tells apart only as zero or not.
  static constexpr int kErrorNone = 0;
  static constexpr int kErrorStalled = 5;
  static constexpr int kErrorTransferFailed = 6;

  // A task that sees no new byte for this long is restarted (or failed).
  static constexpr uint32_t kStallLimitMs = 5000;
  static constexpr int kMaxStallRetries = 3;

  CHttpDownload() = default;
  virtual ~CHttpDownload() = default;
  CHttpDownload(const CHttpDownload&) = delete;
  CHttpDownload& operator=(const CHttpDownload&) = delete;

  // Stores the address and the target path and counts one more attempt.
  virtual void Start(std::wstring url, std::wstring path);
  // Asks the running attempt to end at its next progress report or chunk.
  virtual void Stop();

  // Restarts the task with `url` and its own target path, from zero counters.
  void ReDownload(std::wstring url);
  // Stall watchdog, run from the UI thread's idle processing.
  void CheckStall();
  // The watchdog with an explicit tick (milliseconds, wrapping at 2^32).
  void CheckStallAt(uint32_t nowTick);

  bool IsRunning() const { return state_.load(std::memory_order_acquire) == kStateRunning; }
  // Failed, or every announced byte arrived, or the transfer ended cleanly.
  bool IsFinished();
  float GetProgress();
  int GetError();
  int GetAttemptCount() const { return attemptCount_; }
  std::wstring GetUrl() const { return url_; }
  std::wstring GetPath() const { return path_; }
  // Bytes received since the previous call.
  uint64_t TakeReceivedBytes();
  uint64_t GetRemainingBytes();

  // Reported by the transfer, from its worker thread.
  void SetTotalBytes(uint64_t total);
  void SetReceivedBytes(uint64_t received);
  void SetError(int error);
  void SetState(int state) { state_.store(state, std::memory_order_release); }
  // A transfer that ended without error is complete even when the server
  // never announced a size (chunked, no Content-Length, empty file): the
  // total becomes what was received.
  void SetCompleted();
  bool IsCancelRequested() const { return cancel_.load(std::memory_order_acquire) != 0; }

  static constexpr int kStateIdle = -1;
  static constexpr int kStateRunning = 0;
  static constexpr int kStateEnded = 1;

 protected:
  void EnableStallCheck(bool enabled) { stallCheckEnabled_ = enabled; }

 private:
  void ResetForNewAttempt();
  uint64_t GetReceivedBytes();

  std::wstring url_;
  std::wstring path_;
  std::atomic<uint8_t> cancel_{0};
  std::atomic<int32_t> state_{kStateIdle};
  int32_t attemptCount_ = 0;
  // Watchdog fields: touched by the UI thread only.
  uint32_t stalledMs_ = 0;
  uint64_t receivedAtLastLook_ = 0;
  int32_t stallRetries_ = 0;
  uint32_t lastLookTick_ = 0;

  CriticalSection lock_;
  bool stallCheckEnabled_ = true;
  // Guarded by lock_.
  uint64_t totalBytes_ = 0;
  uint64_t receivedBytes_ = 0;
  uint64_t receivedSinceTake_ = 0;
  int32_t error_ = kErrorNone;
  bool completed_ = false;
};
