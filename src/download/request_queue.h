// The process-wide owner of asynchronous text requests. Its lifetime brackets
// libcurl's process-wide initialisation, so start-up creates it before any
// transfer and exit destroys it after the last one.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/singleton.h"
#include "download/http_text_request.h"

class CRequestQueue : public Singleton<CRequestQueue> {
 public:
  CRequestQueue();
  // Requests still listed are not delivered; their workers are waited for
  // (each ends within its time limit) before libcurl is cleaned up.
  ~CRequestQueue();

  // Creates a request, appends it and starts it on a worker.
  CHttpTextRequest* AddRequest(std::wstring url, CHttpTextRequest::Callback callback);
  // Delivers every ended request to its callback (if any) on the calling
  // thread and destroys it, from the last entry to the first.
  void PollRequests();

  size_t GetCount() const { return m_requests.size(); }

 private:
  std::vector<std::unique_ptr<CHttpTextRequest>> m_requests;
};
