// The download task the launcher creates: each attempt runs the libcurl
// transfer on a worker thread of its own. The task waits for that worker
// before it starts another attempt, in Stop and when it is destroyed, so the
// worker never outlives the task or overlaps the next attempt on the same file.
#pragma once
#include <string>
#include <thread>

#include "download/http_download.h"
#include "download/target_file.h"

class CLibCurlDownload : public CHttpDownload {
 public:
  CLibCurlDownload();
  ~CLibCurlDownload() override;

  // Stores the address and path, counts the attempt and starts the worker.
  void Start(std::wstring url, std::wstring path) override;
  // Cancels the running attempt and waits until its worker has closed the
  // file and ended.
  void Stop() override;

  // The file of the current attempt; used by the worker only.
  CTargetFile& TargetFile() { return m_file; }

 private:
  void JoinWorker();

  CTargetFile m_file;
  std::thread m_worker;
};
