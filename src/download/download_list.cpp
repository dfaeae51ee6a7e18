/*
 * Owns the download tasks as CLibCurlDownload objects in a vector, kept in the order they were
 * added, and answers lookups and totals by walking that vector. A returned pointer stays valid
 * until RemoveDownload or StopAllDownloads destroys its task.
 */
#include "download/download_list.h"

#include <algorithm>
#include <utility>

#include "download/libcurl_download.h"

CDownloadList::~CDownloadList() { StopAllDownloads(); }

CHttpDownload* CDownloadList::AddDownload(std::wstring url, std::wstring path) {
  auto task = std::make_unique<CLibCurlDownload>();
  // The task is started before it is listed. The list keeps ownership, and callers only get the
  // raw pointer.
  task->Start(std::move(url), std::move(path));
  m_tasks.push_back(std::move(task));
  return m_tasks.back().get();
}

CHttpDownload* CDownloadList::AddResumableDownload(std::wstring url, std::wstring path, std::wstring recordPath,
                                                   std::wstring key) {
  auto task = std::make_unique<CLibCurlDownload>();
  // Resume is enabled before Start, so the first transfer already has the record file and key.
  task->EnableResume(std::move(recordPath), std::move(key));
  task->Start(std::move(url), std::move(path));
  m_tasks.push_back(std::move(task));
  return m_tasks.back().get();
}

CHttpDownload* CDownloadList::FindDownload(const std::wstring& url) const {
  for (const auto& task : m_tasks) {
    // Tasks are checked in the order they were added, so when two tasks share an address only the
    // earlier one can be found.
    if (task->GetUrl() == url) return task.get();
  }
  return nullptr;
}

CHttpDownload* CDownloadList::FindDownloadByPath(const std::wstring& path) const {
  for (const auto& task : m_tasks) {
    if (task->GetPath() == path) return task.get();
  }
  return nullptr;
}

void CDownloadList::RemoveDownload(CHttpDownload* task) {
  auto found = std::find_if(m_tasks.begin(), m_tasks.end(),
                            [task](const auto& listed) { return listed.get() == task; });
  // Erasing the unique_ptr destroys the task. A pointer that is not listed, including null,
  // changes nothing.
  if (found != m_tasks.end()) m_tasks.erase(found);
}

void CDownloadList::CheckAllStalls() {
  for (auto& task : m_tasks) task->CheckStall();
}

uint64_t CDownloadList::TakeAllReceivedBytes() {
  uint64_t sum = 0;
  // The figures are summed over every task, and with no tasks the total is 0.
  for (auto& task : m_tasks) sum += task->TakeReceivedBytes();
  return sum;
}

uint64_t CDownloadList::GetAllRemainingBytes() {
  uint64_t sum = 0;
  for (auto& task : m_tasks) sum += task->GetRemainingBytes();
  return sum;
}

void CDownloadList::StopAllDownloads() {
  for (auto& task : m_tasks) {
    // Each task is told to stop and is then destroyed before the next one, in list order. clear
    // then drops the null pointers left behind. The destructor calls this, so destroying the list
    // ends every remaining task.
    task->Stop();
    task.reset();
  }
  m_tasks.clear();
}
