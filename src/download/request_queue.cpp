#include "download/request_queue.h"

#include <curl/curl.h>

#include <utility>

CRequestQueue::CRequestQueue() { curl_global_init(CURL_GLOBAL_ALL); }

CRequestQueue::~CRequestQueue() {
  requests_.clear();
  curl_global_cleanup();
}

CHttpTextRequest* CRequestQueue::AddRequest(std::wstring url,
                                            CHttpTextRequest::Callback callback) {
  requests_.push_back(std::make_unique<CHttpTextRequest>());
  CHttpTextRequest* request = requests_.back().get();
  request->Start(std::move(url), callback, true);
  return request;
}

void CRequestQueue::PollRequests() {
  for (size_t i = requests_.size(); i-- > 0;) {
    CHttpTextRequest* request = requests_[i].get();
    if (!request->HasEnded()) continue;
    if (CHttpTextRequest::Callback callback = request->GetCallback()) callback(request);
    requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
