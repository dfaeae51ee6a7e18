#include "download/libcurl_transfer.h"

#include <curl/curl.h>

#include <cstdint>

#include "config/log.h"
#include "download/curl_easy_handle.h"
#include "download/curl_option.h"
#include "download/libcurl_download.h"

namespace {

// Speed floor: a transfer slower than this for kLowSpeedSeconds is cut off.
constexpr long kLowSpeedLimitBytesPerSecond = 1024;
constexpr long kLowSpeedSeconds = 5;
constexpr long kConnectTimeoutSeconds = 5;
// Receive buffer: large chunks keep callbacks and writes few on fast links.
constexpr long kReceiveBufferBytes = 256 * 1024;

struct Transfer {
  CLibCurlDownload* task;
  uint64_t written = 0;
};

size_t OnBodyChunk(char* data, size_t itemSize, size_t itemCount, void* userData) {
  auto* transfer = static_cast<Transfer*>(userData);
  const size_t size = itemSize * itemCount;
  if (!transfer->task->TargetFile().Write(data, size)) {
    WriteLogF(L"WriteFile failed: %ls", transfer->task->GetPath().c_str());
    return 0;  // libcurl ends the transfer with a write error
  }
  transfer->written += size;
  // A short count makes libcurl end the transfer; the chunk is already written.
  return transfer->task->IsCancelRequested() ? size - 1 : size;
}

int OnProgress(void* userData, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t,
               curl_off_t) {
  auto* transfer = static_cast<Transfer*>(userData);
  transfer->task->SetTotalBytes(static_cast<uint64_t>(downloadTotal));
  transfer->task->SetReceivedBytes(static_cast<uint64_t>(downloadNow));
  return transfer->task->IsCancelRequested() ? 1 : 0;
}

// Sets every option of the transfer; a refused one fails the attempt but the
// transfer is still performed with the rest.
bool SetTransferOptions(CURL* handle, const std::wstring& url, Transfer& transfer) {
  bool allSet = SetCurlUrl(handle, url) == CURLE_OK;
  auto set = [&](CURLoption option, auto value, const wchar_t* name) {
    if (SetCurlOption(handle, option, value, name) != CURLE_OK) allSet = false;
  };
  curl_write_callback writeCallback = OnBodyChunk;
  curl_xferinfo_callback progressCallback = OnProgress;
  set(CURLOPT_WRITEFUNCTION, writeCallback, L"CURLOPT_WRITEFUNCTION");
  set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer), L"CURLOPT_WRITEDATA");
  set(CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimitBytesPerSecond, L"CURLOPT_LOW_SPEED_LIMIT");
  set(CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds, L"CURLOPT_LOW_SPEED_TIME");
  set(CURLOPT_NOPROGRESS, 0L, L"CURLOPT_NOPROGRESS");
  set(CURLOPT_XFERINFOFUNCTION, progressCallback, L"CURLOPT_XFERINFOFUNCTION");
  set(CURLOPT_XFERINFODATA, static_cast<void*>(&transfer), L"CURLOPT_XFERINFODATA");
  set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds, L"CURLOPT_CONNECTTIMEOUT");
  set(CURLOPT_NOSIGNAL, 1L, L"CURLOPT_NOSIGNAL");
  set(CURLOPT_BUFFERSIZE, kReceiveBufferBytes, L"CURLOPT_BUFFERSIZE");
  // An error page must never be stored as the launcher or the game archive.
  set(CURLOPT_FAILONERROR, 1L, L"CURLOPT_FAILONERROR");
  return allSet;
}

bool PerformTransfer(CLibCurlDownload& task, Transfer& transfer) {
  CurlEasyHandle handle(curl_easy_init());
  if (!handle) return false;
  const std::wstring url = task.GetUrl();
  bool succeeded = SetTransferOptions(handle.get(), url, transfer);
  const CURLcode code = curl_easy_perform(handle.get());
  if (code != CURLE_OK) {
    LogCurlPerformFailure(handle.get(), code, url);
    succeeded = false;
  }
  return succeeded;
}

}  // namespace

void RunLibCurlTransfer(CLibCurlDownload& task) {
  task.SetState(CHttpDownload::kStateRunning);
  CTargetFile& file = task.TargetFile();
  if (!file.Open(task.GetPath())) {
    WriteLogF(L"CreateFile failed: %ls", task.GetPath().c_str());
    task.SetError(CHttpDownload::kErrorTransferFailed);
    task.SetState(CHttpDownload::kStateEnded);
    return;
  }
  Transfer transfer{&task};
  bool succeeded = PerformTransfer(task, transfer);
  if (!file.Close()) {
    WriteLogF(L"WriteFile failed: %ls", task.GetPath().c_str());
    succeeded = false;
  }
  if (succeeded) {
    // The last progress report may predate the last chunk.
    task.SetReceivedBytes(transfer.written);
    task.SetCompleted();
  } else {
    task.SetError(CHttpDownload::kErrorTransferFailed);
  }
  task.SetState(CHttpDownload::kStateEnded);
}
