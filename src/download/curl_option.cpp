#include "download/curl_option.h"

#include "config/log.h"
#include "platform/code_pages.h"

void LogRefusedCurlOption(const wchar_t* name, CURLcode code) {
  WriteLogF(L"curl_easy_setopt:%ls %d", name, static_cast<int>(code));
}

CURLcode SetCurlUrl(CURL* handle, const std::wstring& url) {
  const std::string narrowUrl = os::WideCharToMultiByte(os::kCodePageAnsi, url);
  // libcurl copies the text, so the local string may go.
  return SetCurlOption(handle, CURLOPT_URL, narrowUrl.c_str(), url.c_str());
}

void LogCurlPerformFailure(CURL* handle, CURLcode code, const std::wstring& url) {
  WriteLogF(L"curl_easy_perform: %d", static_cast<int>(code));
  if (code != CURLE_HTTP_RETURNED_ERROR) return;
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  WriteLogF(L"HTTP status %ld: %ls", status, url.c_str());
}
