// The process-wide owner of the download tasks. Start-up creates it before
// the main window opens; the main window starts, finds, polls and removes
// tasks through it on the UI thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/singleton.h"
#include "download/http_download.h"

class CDownloadList : public Singleton<CDownloadList> {
 public:
  CDownloadList() = default;
  // Stops and destroys every task still listed.
  ~CDownloadList();

  // Creates a task, starts it on `url` into `path` and appends it.
  CHttpDownload* AddDownload(std::wstring url, std::wstring path);
  // The same for a task that continues a partial file (CHttpDownload::EnableResume).
  CHttpDownload* AddResumableDownload(std::wstring url, std::wstring path, std::wstring recordPath,
                                      std::wstring key);
  // The first task whose address equals `url` exactly (letter case counts).
  CHttpDownload* FindDownload(const std::wstring& url) const;
  // The first task that writes to `path` exactly.
  CHttpDownload* FindDownloadByPath(const std::wstring& path) const;
  // Destroys the task if it is listed (waiting for its worker); else nothing.
  void RemoveDownload(CHttpDownload* task);
  void CheckAllStalls();
  uint64_t TakeAllReceivedBytes();
  uint64_t GetAllRemainingBytes();
  // Stops and destroys every task, in order, and empties the list.
  void StopAllDownloads();

  size_t GetCount() const { return m_tasks.size(); }
  bool IsEmpty() const { return m_tasks.empty(); }

 private:
  std::vector<std::unique_ptr<CHttpDownload>> m_tasks;
};
