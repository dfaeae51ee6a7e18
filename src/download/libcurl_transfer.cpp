#include "download/libcurl_transfer.h"

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/path_parts.h"
#include "config/log.h"
#include "download/curl_easy_handle.h"
#include "download/curl_option.h"
#include "download/hashing_writer.h"
#include "download/libcurl_download.h"
#include "download/resume_decision.h"
#include "download/resume_record.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/hashing.h"
#include "platform/last_error.h"

namespace {

// Speed floor: a transfer slower than this for kLowSpeedSeconds is cut off.
constexpr long kLowSpeedLimitBytesPerSecond = 1024;
constexpr long kLowSpeedSeconds = 5;
constexpr long kConnectTimeoutSeconds = 5;
// Receive buffer: large chunks keep callbacks and writes few on fast links.
constexpr long kReceiveBufferBytes = 256 * 1024;

// Why an attempt ended early, when the callbacks ended it. RangeRefused: the
// server would not continue the kept bytes (416, or another part of its
// file); the attempt asks again from zero.
enum class Abort { None, RefusedAnswer, DiskFull, WriteFailed, RangeRefused };

struct CurlListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHeaderList = std::unique_ptr<curl_slist, CurlListCleanup>;

struct Transfer {
  CLibCurlDownload* task;
  // Writes the bytes to the file and hashes them beside the transfer, so the
  // finished file needs no second read.
  CHashingWriter* writer;
  CURL* handle = nullptr;
  // Where the request starts: the bytes the file keeps from earlier attempts.
  ResumePoint from;
  // A resume record describes the file now: when the attempt fails, its
  // bytes stay for the next one.
  bool keepOnFailure = false;
  // Set once the final answer's headers were accepted (a 2xx status whose
  // announced size fits the disk): only then do bytes count as the file's.
  bool accepted = false;
  Abort abort = Abort::None;
  long status = 0;
  uint64_t written = 0;
  uint64_t announced = 0;  // 0 while the server named no size
};

// "C:\" of "C:\folder\file"; the path itself when it names no drive.
std::wstring DriveOf(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2) + L"\\";
  return path;
}

// Free bytes on the target's drive; false when the system cannot tell.
bool FreeBytesAt(const std::wstring& path, uint64_t& freeBytes) {
  uint64_t totalBytes = 0;
  return os::GetDiskFreeSpaceExW(FolderOfPath(path), freeBytes, totalBytes);
}

void ReportDiskFull(Transfer& transfer, uint64_t needed) {
  const std::wstring& path = transfer.task->GetPath();
  uint64_t freeBytes = 0;
  FreeBytesAt(path, freeBytes);
  transfer.abort = Abort::DiskFull;
  transfer.task->SetDiskShortage(DriveOf(path), needed, freeBytes);
  WriteLogF(L"Disk full: %ls needs %llu bytes, %llu free on %ls", path.c_str(),
            static_cast<unsigned long long>(needed), static_cast<unsigned long long>(freeBytes),
            DriveOf(path).c_str());
}

// The value of the answer's header `name` (the last one), empty when absent.
std::string HeaderValue(CURL* handle, const char* name) {
  curl_header* header = nullptr;
  if (curl_easy_header(handle, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || header == nullptr) return {};
  return header->value;
}

// The file's name without its folder.
std::wstring NameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// After a 2xx answer of a task that keeps partial files: what becomes of the
// kept bytes, and the record a later attempt continues from. False ends the
// transfer.
bool SettleKeptBytes(Transfer& transfer) {
  CLibCurlDownload& task = *transfer.task;
  CTargetFile& file = task.TargetFile();
  const std::wstring& record = task.ResumeRecordPath();
  if (transfer.from.offset != 0) {
    const RangeAnswer answer =
        ClassifyRangeAnswer(transfer.from.offset, transfer.status, HeaderValue(transfer.handle, "Content-Range"));
    if (answer == RangeAnswer::Refuse) {
      transfer.abort = Abort::RangeRefused;
      return false;
    }
    if (answer == RangeAnswer::Append) {
      // The digest covers the whole file: the kept bytes are read back from
      // the disk and hashed first, so damage to them shows in the digest.
      // Reading changes nothing: a cancel meanwhile leaves them for later.
      transfer.keepOnFailure = true;
      const bool read = file.ReadKept(transfer.from.offset, [&](const void* bytes, size_t size) {
        transfer.writer->HashWritten(bytes, size);
        return !task.IsCancelRequested();
      });
      if (!read) {
        transfer.abort = Abort::WriteFailed;
        WriteLogF(L"ReadFile failed: %ls", task.GetPath().c_str());
        return false;
      }
      transfer.written = transfer.from.offset;
      task.SetKeptBytes(transfer.from.offset);
      WriteLogF(L"Resumed at %llu: %ls", static_cast<unsigned long long>(transfer.from.offset),
                task.GetPath().c_str());
      return true;
    }
    // The whole file again (the server has no ranges, or its file changed).
    // The record goes before the kept bytes do, so that no record ever
    // describes bytes that are not there.
    WriteLogF(L"Not resumed (HTTP status %ld): %ls", transfer.status, task.GetPath().c_str());
    DeleteResumeRecord(record);
    transfer.from = ResumePoint{};
    if (!file.Truncate()) {
      transfer.abort = Abort::WriteFailed;
      WriteLogF(L"CreateFile failed: %ls", task.GetPath().c_str());
      return false;
    }
  }
  // A later attempt may continue these bytes only with the server's
  // validator to guard its range.
  std::string validator = HeaderValue(transfer.handle, "ETag");
  if (validator.empty()) validator = HeaderValue(transfer.handle, "Last-Modified");
  transfer.keepOnFailure =
      !validator.empty() &&
      WriteResumeRecord(record, ResumeRecord{NameOf(task.GetPath()), task.GetUrl(), task.ResumeKey(), validator});
  if (!transfer.keepOnFailure) DeleteResumeRecord(record);
  return true;
}

// Called at the end of each header block: decides whether the answer's body
// may become the file.
bool AcceptAnswer(Transfer& transfer) {
  curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &transfer.status);
  if (transfer.status >= 100 && transfer.status < 200) return true;  // an interim answer
  if (transfer.status == 416 && transfer.from.offset != 0) {
    transfer.abort = Abort::RangeRefused;
    return false;
  }
  // Redirects are not followed, and a redirect's body is no file of ours.
  if (transfer.status >= 300 && transfer.status < 400) {
    transfer.abort = Abort::RefusedAnswer;
    return false;
  }
  // Error statuses end the transfer in libcurl (CURLOPT_FAILONERROR).
  if (transfer.status >= 400) return true;
  if (transfer.task->IsResumable() && !SettleKeptBytes(transfer)) return false;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length > 0) {
    transfer.announced = static_cast<uint64_t>(length);
    uint64_t freeBytes = 0;
    if (FreeBytesAt(transfer.task->GetPath(), freeBytes) && freeBytes < transfer.announced) {
      ReportDiskFull(transfer, transfer.announced);
      return false;
    }
  }
  transfer.accepted = true;
  return true;
}

size_t OnHeaderLine(char* data, size_t itemSize, size_t itemCount, void* userData) {
  auto* transfer = static_cast<Transfer*>(userData);
  const size_t size = itemSize * itemCount;
  const bool blankLine = (size == 2 && data[0] == '\r' && data[1] == '\n') || (size == 1 && data[0] == '\n');
  if (blankLine && !AcceptAnswer(*transfer)) return 0;  // libcurl ends the transfer
  return size;
}

size_t OnBodyChunk(char* data, size_t itemSize, size_t itemCount, void* userData) {
  auto* transfer = static_cast<Transfer*>(userData);
  const size_t size = itemSize * itemCount;
  // A body without accepted headers (an HTTP/0.9 answer) is no file either.
  if (!transfer->accepted) {
    if (transfer->abort == Abort::None) transfer->abort = Abort::RefusedAnswer;
    return 0;
  }
  if (!transfer->writer->Write(data, size)) {
    const CTargetFile& file = transfer->task->TargetFile();
    if (file.IsOutOfSpace()) {
      ReportDiskFull(*transfer, transfer->announced != 0 ? transfer->announced : transfer->written + size);
    } else {
      transfer->abort = Abort::WriteFailed;
      WriteLogF(L"WriteFile failed: %ls", transfer->task->GetPath().c_str());
    }
    return 0;  // libcurl ends the transfer with a write error
  }
  transfer->written += size;
  // A short count makes libcurl end the transfer; the writer already has the chunk.
  return transfer->task->IsCancelRequested() ? size - 1 : size;
}

int OnProgress(void* userData, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t,
               curl_off_t) {
  auto* transfer = static_cast<Transfer*>(userData);
  // The counters of a refused answer are not the file's. A continued file
  // counts its kept bytes too.
  if (transfer->accepted) {
    const uint64_t kept = transfer->from.offset;
    transfer->task->SetTotalBytes(downloadTotal > 0 ? kept + static_cast<uint64_t>(downloadTotal) : 0);
    transfer->task->SetReceivedBytes(kept + static_cast<uint64_t>(downloadNow));
  }
  return transfer->task->IsCancelRequested() ? 1 : 0;
}

// Sets every option of the transfer. A refused address fails the attempt
// before anything is sent; a refused option fails it too, but the transfer
// is still performed with the rest.
bool SetTransferOptions(CURL* handle, const std::wstring& url, Transfer& transfer,
                        CurlUrlHandle& address, bool& addressAccepted) {
  addressAccepted = SetCurlAddress(handle, url, address);
  bool allSet = addressAccepted;
  auto set = [&](CURLoption option, auto value, const wchar_t* name) {
    if (SetCurlOption(handle, option, value, name) != CURLE_OK) allSet = false;
  };
  curl_write_callback writeCallback = OnBodyChunk;
  curl_write_callback headerCallback = OnHeaderLine;
  curl_xferinfo_callback progressCallback = OnProgress;
  set(CURLOPT_WRITEFUNCTION, writeCallback, L"CURLOPT_WRITEFUNCTION");
  set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer), L"CURLOPT_WRITEDATA");
  set(CURLOPT_HEADERFUNCTION, headerCallback, L"CURLOPT_HEADERFUNCTION");
  set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer), L"CURLOPT_HEADERDATA");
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

// The rest of the file after the kept bytes, but only while the server's
// file is the one they came from (If-Range): otherwise the whole file.
bool SetRangeOptions(CURL* handle, const ResumePoint& from, CurlHeaderList& headers) {
  if (from.offset == 0) return true;
  const std::string range = std::to_string(from.offset) + "-";
  headers.reset(curl_slist_append(nullptr, ("If-Range: " + from.validator).c_str()));
  return headers && SetCurlOption(handle, CURLOPT_RANGE, range.c_str(), L"CURLOPT_RANGE") == CURLE_OK &&
         SetCurlOption(handle, CURLOPT_HTTPHEADER, headers.get(), L"CURLOPT_HTTPHEADER") == CURLE_OK;
}

bool PerformTransfer(CLibCurlDownload& task, Transfer& transfer) {
  CurlEasyHandle handle(curl_easy_init());
  if (!handle) return false;
  transfer.handle = handle.get();
  const std::wstring url = task.GetUrl();
  CurlUrlHandle address;
  CurlHeaderList headers;
  bool addressAccepted = false;
  bool succeeded = SetTransferOptions(handle.get(), url, transfer, address, addressAccepted);
  if (!addressAccepted) return false;
  // A range that cannot be asked for would be taken for the whole file.
  if (!SetRangeOptions(handle.get(), transfer.from, headers)) return false;
  const CURLcode code = curl_easy_perform(handle.get());
  if (code != CURLE_OK) {
    LogCurlPerformFailure(handle.get(), code, url);
    if (transfer.abort == Abort::RefusedAnswer) WriteLogF(L"HTTP status %ld: %ls", transfer.status, url.c_str());
    succeeded = false;
  }
  return succeeded;
}

// A failed attempt leaves nothing of its file behind: no empty file and no
// partial one that a later step could take for whole.
void DiscardTarget(CLibCurlDownload& task) {
  if (!os::DeleteFileW(task.GetPath())) {
    WriteLogF(L"DeleteFile failed: %ls %u", task.GetPath().c_str(), os::GetLastError());
  }
}

// Where the attempt starts, with the file open for it: after the bytes a
// resume record describes, else from an emptied file (and without a record,
// which would describe bytes that are gone).
bool OpenTarget(CLibCurlDownload& task, ResumePoint& from) {
  CTargetFile& file = task.TargetFile();
  from = ResumePoint{};
  if (task.IsResumable()) {
    ResumeRecord record;
    const bool recordRead = ReadResumeRecord(task.ResumeRecordPath(), record);
    const ResumePoint planned = PlanResume(recordRead, record, NameOf(task.GetPath()), task.GetUrl(),
                                           task.ResumeKey(), os::GetFileSize(task.GetPath()));
    uint64_t kept = 0;
    if (planned.offset != 0 && file.OpenKept(task.GetPath(), kept) && kept == planned.offset) {
      from = planned;
      return true;
    }
    if (recordRead) {
      WriteLogF(L"Partial file not continued (%llu bytes planned, %llu kept, error %u): %ls",
                static_cast<unsigned long long>(planned.offset), static_cast<unsigned long long>(kept),
                os::GetLastError(), task.GetPath().c_str());
    }
    DeleteResumeRecord(task.ResumeRecordPath());
  }
  return file.Open(task.GetPath());
}

}  // namespace

void RunLibCurlTransfer(CLibCurlDownload& task) {
  task.SetState(CHttpDownload::kStateRunning);
  CTargetFile& file = task.TargetFile();
  ResumePoint from;
  if (!OpenTarget(task, from)) {
    // Not ours to delete: whatever is there (a running program, a read-only
    // file) stays as it is.
    WriteLogF(L"CreateFile failed: %ls", task.GetPath().c_str());
    task.SetError(CHttpDownload::kErrorTransferFailed);
    task.SetState(CHttpDownload::kStateEnded);
    return;
  }
  CHashingWriter writer;
  Transfer transfer{&task, &writer};
  transfer.from = from;
  writer.Begin(file);
  bool succeeded = PerformTransfer(task, transfer);
  if (transfer.abort == Abort::RangeRefused) {
    // The server keeps another file now, or none of that length: the kept
    // bytes are no use, and the same attempt fetches the whole file.
    WriteLogF(L"Range refused (HTTP status %ld): %ls", transfer.status, task.GetPath().c_str());
    DeleteResumeRecord(task.ResumeRecordPath());
    writer.Abandon();
    transfer = Transfer{&task, &writer};
    succeeded = file.Truncate();
    if (succeeded) {
      writer.Begin(file);
      succeeded = PerformTransfer(task, transfer);
    }
  }
  // The last block reaches the file and the hashing thread ends before the
  // file closes and before the task hears of the end; a failed or cancelled
  // attempt does not wait for the blocks still queued.
  os::Sha256Digest digest{};
  bool written = true;
  if (succeeded) {
    written = writer.Finish(digest);
  } else if (transfer.keepOnFailure && transfer.abort != Abort::DiskFull) {
    // Every byte that arrived stays for the next attempt to continue.
    written = writer.AbandonKeepingBytes();
  } else {
    writer.Abandon();
  }
  const bool closed = file.Close();
  if (!written || !closed) {
    if (file.IsOutOfSpace() && transfer.abort == Abort::None) {
      ReportDiskFull(transfer, transfer.announced != 0 ? transfer.announced : transfer.written);
    } else {
      WriteLogF(L"WriteFile failed: %ls", task.GetPath().c_str());
    }
    succeeded = false;
    transfer.keepOnFailure = false;
  }
  if (succeeded) {
    // A whole file is no partial one to continue.
    if (task.IsResumable()) DeleteResumeRecord(task.ResumeRecordPath());
    // The last progress report may predate the last chunk.
    task.SetReceivedBytes(transfer.written);
    task.SetFinishedFile(transfer.written, os::ToLowerHex(digest));
    task.SetCompleted();
  } else {
    if (transfer.keepOnFailure && transfer.abort != Abort::DiskFull) {
      WriteLogF(L"Kept %llu bytes to continue: %ls", static_cast<unsigned long long>(transfer.written),
                task.GetPath().c_str());
    } else {
      if (task.IsResumable()) DeleteResumeRecord(task.ResumeRecordPath());
      DiscardTarget(task);
    }
    task.SetError(transfer.abort == Abort::DiskFull ? CHttpDownload::kErrorDiskFull
                                                    : CHttpDownload::kErrorTransferFailed);
  }
  task.SetState(CHttpDownload::kStateEnded);
}
