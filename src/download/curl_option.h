// Setting libcurl options with the launcher's log line for a refused one:
// "curl_easy_setopt:" + the option's name (or the address) + " " + the code.
#pragma once
#include <curl/curl.h>

#include <string>

void LogRefusedCurlOption(const wchar_t* name, CURLcode code);

// Sets `option`; on refusal logs "curl_easy_setopt:<name> <code>". Returns
// the libcurl result.
template <typename Value>
CURLcode SetCurlOption(CURL* handle, CURLoption option, Value value, const wchar_t* name) {
  const CURLcode code = curl_easy_setopt(handle, option, value);
  if (code != CURLE_OK) LogRefusedCurlOption(name, code);
  return code;
}

// Sets CURLOPT_URL to the address in the ANSI code page; a refusal is logged
// with the wide address as the name.
CURLcode SetCurlUrl(CURL* handle, const std::wstring& url);

// Logs "curl_easy_perform: <code>" and, when the server answered with an
// error status, a second line naming the status and the address.
void LogCurlPerformFailure(CURL* handle, CURLcode code, const std::wstring& url);
