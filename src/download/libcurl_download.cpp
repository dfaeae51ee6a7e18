#include "download/libcurl_download.h"

#include <system_error>
#include <utility>

#include "config/log.h"
#include "download/libcurl_transfer.h"

CLibCurlDownload::CLibCurlDownload() {
  // libcurl's low-speed limit ends a stalled transfer; the watchdog is not needed.
  EnableStallCheck(false);
  // The file is whole, flushed and hashed only when the worker has closed it.
  FinishOnlyByWorker();
}

CLibCurlDownload::~CLibCurlDownload() { Stop(); }

void CLibCurlDownload::Start(std::wstring url, std::wstring path) {
  // An earlier attempt may still be ending; it must let go of the file first.
  JoinWorker();
  CHttpDownload::Start(std::move(url), std::move(path));
  try {
    m_worker = std::thread([this] { RunLibCurlTransfer(*this); });
  } catch (const std::system_error& failure) {
    // Without a worker the task would stay idle for ever; fail it instead so
    // the update engine's retry policy takes over.
    WriteLogF(L"CreateThread failed: %d %ls", failure.code().value(), GetUrl().c_str());
    SetError(kErrorTransferFailed);
    SetState(kStateEnded);
  }
}

void CLibCurlDownload::Stop() {
  CHttpDownload::Stop();
  JoinWorker();
  m_file.Close();
}

void CLibCurlDownload::JoinWorker() {
  if (m_worker.joinable()) m_worker.join();
}
