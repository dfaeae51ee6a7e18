/*
 * Owns each text request from start to delivery: AddRequest starts it on a worker, and
 * PollRequests hands each ended one to its callback, then destroys it.
 */
#include "download/request_queue.h"

#include <curl/curl.h>

#include <utility>

CRequestQueue::CRequestQueue() { curl_global_init(CURL_GLOBAL_ALL); }

CRequestQueue::~CRequestQueue() {
  m_requests.clear();
  curl_global_cleanup();
}

CHttpTextRequest* CRequestQueue::AddRequest(std::wstring url,
                                            CHttpTextRequest::Callback callback) {
  m_requests.push_back(std::make_unique<CHttpTextRequest>());
  CHttpTextRequest* request = m_requests.back().get();
  request->Start(std::move(url), callback, true);
  return request;
}

void CRequestQueue::PollRequests() {
  // Walking backwards keeps the entries not yet visited at their indices when one is erased.
  for (size_t i = m_requests.size(); i-- > 0;) {
    CHttpTextRequest* request = m_requests[i].get();
    if (!request->HasEnded()) continue;
    if (CHttpTextRequest::Callback callback = request->GetCallback()) callback(request);
    m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
