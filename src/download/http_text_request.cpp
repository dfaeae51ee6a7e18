/*
 * Fetches one URL into memory and turns its body into display text, either on the caller's thread
 * or on a worker thread of the request's own. Run clears the previous result, collects the raw
 * bytes through OnBodyChunk, decodes them into m_text, and stores the final state last. Because
 * that store is a release store, a reader that sees Failed or Done through GetState's acquire load
 * also sees the text. Start joins any earlier worker before it replaces the fields that worker
 * writes.
 */
#include "download/http_text_request.h"

#include <curl/curl.h>

#include <cstring>
#include <system_error>
#include <utility>

#include "config/log.h"
#include "download/curl_easy_handle.h"
#include "download/curl_option.h"
#include "download/text_body_decoding.h"

CHttpTextRequest::~CHttpTextRequest() {
  if (m_worker.joinable()) m_worker.join();
}

bool CHttpTextRequest::HasEnded() const {
  const int state = GetState();
  return state == kStateFailed || state == kStateDone;
}

void CHttpTextRequest::Start(std::wstring url, Callback callback, bool onWorker) {
  // An earlier worker still writes m_rawBody, m_text and m_state; it must end before they are
  // reused.
  if (m_worker.joinable()) m_worker.join();
  m_url = std::move(url);
  m_callback = callback;
  if (!onWorker) {
    Run();
    return;
  }
  try {
    m_worker = std::thread([this] { Run(); });
  } catch (const std::system_error& failure) {
    // Reported as a failed request so that its callback still runs.
    WriteLogF(L"CreateThread failed: %d %ls", failure.code().value(), m_url.c_str());
    m_state.store(kStateFailed, std::memory_order_release);
  }
}

size_t CHttpTextRequest::OnBodyChunk(char* data, size_t itemSize, size_t itemCount,
                                     void* userData) {
  auto* request = static_cast<CHttpTextRequest*>(userData);
  const size_t size = itemSize * itemCount;
  // The text ends at a zero byte within a chunk.
  const void* zero = std::memchr(data, '\0', size);
  const size_t taken = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : size;
  request->m_rawBody.append(data, taken);
  // Returning the full size keeps libcurl going; a shorter count would end the transfer with a
  // write error.
  return size;
}

void CHttpTextRequest::Run() {
  // Running is published before the buffers are cleared, so HasEnded reads false while they
  // change.
  m_state.store(kStateRunning, std::memory_order_release);
  m_rawBody.clear();
  m_text.clear();
  CurlEasyHandle handle(curl_easy_init());
  if (!handle) {
    m_state.store(kStateFailed, std::memory_order_release);
    return;
  }
  CurlUrlHandle address;
  if (!SetCurlAddress(handle.get(), m_url, address)) {
    m_state.store(kStateFailed, std::memory_order_release);
    return;
  }
  curl_write_callback writeCallback = OnBodyChunk;
  SetCurlOption(handle.get(), CURLOPT_WRITEFUNCTION, writeCallback, L"CURLOPT_WRITEFUNCTION");
  SetCurlOption(handle.get(), CURLOPT_WRITEDATA, static_cast<void*>(this), L"CURLOPT_WRITEDATA");
  SetCurlOption(handle.get(), CURLOPT_TIMEOUT, kTimeoutSeconds, L"CURLOPT_TIMEOUT");
  // Workers must not be interrupted by signals for the time limit.
  SetCurlOption(handle.get(), CURLOPT_NOSIGNAL, 1L, L"CURLOPT_NOSIGNAL");
  // An error page is no answer: the request fails with an empty text.
  SetCurlOption(handle.get(), CURLOPT_FAILONERROR, 1L, L"CURLOPT_FAILONERROR");
  const CURLcode code = curl_easy_perform(handle.get());
  // CURLOPT_FAILONERROR set above turns an HTTP error status into this code, and any body kept so
  // far is dropped.
  if (code == CURLE_HTTP_RETURNED_ERROR) m_rawBody.clear();
  // The text is decoded on failure too, so a timed-out request still holds whatever arrived before
  // the limit.
  m_text = DecodeTextBody(m_rawBody);
  if (code != CURLE_OK) {
    LogCurlPerformFailure(handle.get(), code, m_url);
    m_state.store(kStateFailed, std::memory_order_release);
  } else {
    m_state.store(kStateDone, std::memory_order_release);
  }
}
