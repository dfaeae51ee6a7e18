#include "download/download_list.h"

#include <algorithm>
#include <utility>

#include "download/libcurl_download.h"

CDownloadList::~CDownloadList() { StopAllDownloads(); }

CHttpDownload* CDownloadList::AddDownload(std::wstring url, std::wstring path) {
  auto task = std::make_unique<CLibCurlDownload>();
  task->Start(std::move(url), std::move(path));
  tasks_.push_back(std::move(task));
  return tasks_.back().get();
}

CHttpDownload* CDownloadList::FindDownload(const std::wstring& url) const {
  for (const auto& task : tasks_) {
    if (task->GetUrl() == url) return task.get();
  }
  return nullptr;
}

CHttpDownload* CDownloadList::FindDownloadByPath(const std::wstring& path) const {
  for (const auto& task : tasks_) {
    if (task->GetPath() == path) return task.get();
  }
  return nullptr;
}

void CDownloadList::RemoveDownload(CHttpDownload* task) {
  auto found = std::find_if(tasks_.begin(), tasks_.end(),
                            [task](const auto& listed) { return listed.get() == task; });
  if (found != tasks_.end()) tasks_.erase(found);
}

void CDownloadList::CheckAllStalls() {
  for (auto& task : tasks_) task->CheckStall();
}

uint64_t CDownloadList::TakeAllReceivedBytes() {
  uint64_t sum = 0;
  for (auto& task : tasks_) sum += task->TakeReceivedBytes();
  return sum;
}

uint64_t CDownloadList::GetAllRemainingBytes() {
  uint64_t sum = 0;
  for (auto& task : tasks_) sum += task->GetRemainingBytes();
  return sum;
}

void CDownloadList::StopAllDownloads() {
  for (auto& task : tasks_) {
    task->Stop();
    task.reset();
  }
  tasks_.clear();
}
