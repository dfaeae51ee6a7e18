/*
 * Writes the log lines for refused libcurl options and failed transfers, and sets a checked,
 * parsed address on an easy handle.
 */
#include "download/curl_option.h"

#include "config/log.h"

void LogRefusedCurlOption(const wchar_t* name, CURLcode code) {
  WriteLogF(L"curl_easy_setopt:%ls %d", name, static_cast<int>(code));
}

bool SetCurlAddress(CURL* handle, const std::wstring& url, CurlUrlHandle& parsed) {
  std::wstring reason;
  parsed = ParseCurlAddress(url, reason);
  if (!parsed) {
    WriteLogF(L"URL refused (%ls): %ls", reason.c_str(), url.c_str());
    return false;
  }
  // The wide address is the name passed for logging, so a refused option logs
  // "curl_easy_setopt:<url> <code>".
  return SetCurlOption(handle, CURLOPT_CURLU, parsed.get(), url.c_str()) == CURLE_OK;
}

void LogCurlPerformFailure(CURL* handle, CURLcode code, const std::wstring& url) {
  WriteLogF(L"curl_easy_perform: %d", static_cast<int>(code));
  // Only CURLE_HTTP_RETURNED_ERROR gets the second line. For example, a 404 answer logs "HTTP
  // status 404: <url>".
  if (code != CURLE_HTTP_RETURNED_ERROR) return;
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  WriteLogF(L"HTTP status %ld: %ls", status, url.c_str());
}
