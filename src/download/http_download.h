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
  // The file does not fit on its drive: announced larger than the free space,
  // or a write failed for lack of space. GetDiskShortage tells the numbers.
  static constexpr int kErrorDiskFull = 7;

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
  // Lets the task's attempts continue a partial file instead of starting
  // over: `recordPath` names the file that keeps what a later attempt needs
  // (resume_record.h), `key` what the owner expects the finished file to be.
  // A partial file kept under another key is not continued. Set before Start.
  void EnableResume(std::wstring recordPath, std::wstring key);
  bool IsResumable() const { return !m_resumeRecordPath.empty(); }
  const std::wstring& ResumeRecordPath() const { return m_resumeRecordPath; }
  const std::wstring& ResumeKey() const { return m_resumeKey; }
  // Stall watchdog, run from the UI thread's idle processing.
  void CheckStall();
  // The watchdog with an explicit tick (milliseconds, wrapping at 2^32).
  void CheckStallAt(uint32_t nowTick);

  bool IsRunning() const { return m_state.load(std::memory_order_acquire) == kStateRunning; }
  // Failed, or every announced byte arrived, or the transfer ended cleanly.
  bool IsFinished();
  float GetProgress();
  int GetError();
  int GetAttemptCount() const { return m_attemptCount; }
  std::wstring GetUrl() const { return m_url; }
  std::wstring GetPath() const { return m_path; }
  // Bytes received since the previous call.
  uint64_t TakeReceivedBytes();
  uint64_t GetRemainingBytes();

  // Of an attempt that ended without error: the bytes written to the file
  // and their SHA-256 as lower-case hexadecimal text. Empty and 0 until then,
  // and again after ReDownload.
  std::wstring GetSha256();
  uint64_t GetReceivedSize();

  // Of an attempt that failed with kErrorDiskFull: the drive's root ("C:"),
  // the bytes the file needs (its announced size; what had arrived when the
  // server announced none) and the bytes free when the attempt ended.
  std::wstring GetDiskFullDrive();
  uint64_t GetDiskNeededBytes();
  uint64_t GetDiskFreeBytes();

  // Reported by the transfer, from its worker thread.
  void SetTotalBytes(uint64_t total);
  void SetReceivedBytes(uint64_t received);
  // The attempt continues a file that already holds `kept` bytes: they count
  // as received, but not as bytes of this attempt's speed.
  void SetKeptBytes(uint64_t kept);
  void SetError(int error);
  void SetState(int state) { m_state.store(state, std::memory_order_release); }
  // A transfer that ended without error is complete even when the server
  // never announced a size (chunked, no Content-Length, empty file): the
  // total becomes what was received.
  void SetCompleted();
  void SetFinishedFile(uint64_t size, std::wstring sha256);
  void SetDiskShortage(std::wstring drive, uint64_t neededBytes, uint64_t freeBytes);
  bool IsCancelRequested() const { return m_cancel.load(std::memory_order_acquire) != 0; }

  static constexpr int kStateIdle = -1;
  static constexpr int kStateRunning = 0;
  static constexpr int kStateEnded = 1;

 protected:
  void EnableStallCheck(bool enabled) { m_stallCheckEnabled = enabled; }
  // A task whose worker closes, checks and hashes the file after the last
  // byte arrived reads as finished only once the worker says so (an error
  // or SetCompleted), never merely because the count reached the total.
  void FinishOnlyByWorker() { m_finishOnCount = false; }

 private:
  void ResetForNewAttempt();
  uint64_t GetReceivedBytes();

  std::wstring m_url;
  std::wstring m_path;
  std::wstring m_resumeRecordPath;
  std::wstring m_resumeKey;
  std::atomic<uint8_t> m_cancel{0};
  std::atomic<int32_t> m_state{kStateIdle};
  int32_t m_attemptCount = 0;
  // Watchdog fields: touched by the UI thread only.
  uint32_t m_stalledMs = 0;
  uint64_t m_receivedAtLastLook = 0;
  int32_t m_stallRetries = 0;
  uint32_t m_lastLookTick = 0;

  CriticalSection m_lock;
  bool m_stallCheckEnabled = true;
  bool m_finishOnCount = true;
  // Guarded by m_lock.
  uint64_t m_totalBytes = 0;
  uint64_t m_receivedBytes = 0;
  uint64_t m_receivedSinceTake = 0;
  int32_t m_error = kErrorNone;
  bool m_completed = false;
  uint64_t m_finishedSize = 0;
  std::wstring m_sha256;
  std::wstring m_diskFullDrive;
  uint64_t m_diskNeededBytes = 0;
  uint64_t m_diskFreeBytes = 0;
};
