// Setting libcurl options with the launcher's log line for a refused one:
// "curl_easy_setopt:" + the option's name (or the address) + " " + the code.
#pragma once
#include <curl/curl.h>

#include <string>

#include "download/curl_address.h"

void LogRefusedCurlOption(const wchar_t* name, CURLcode code);

// Sets `option`; on refusal logs "curl_easy_setopt:<name> <code>". Returns
// the libcurl result.
template <typename Value>
CURLcode SetCurlOption(CURL* handle, CURLoption option, Value value, const wchar_t* name) {
  const CURLcode code = curl_easy_setopt(handle, option, value);
  if (code != CURLE_OK) LogRefusedCurlOption(name, code);
  return code;
}

// Parses `url` (CHttpAddress's rules) and makes the parsed handle the
// transfer's address (CURLOPT_CURLU); `parsed` keeps it for the transfer and
// must outlive it. A refused address is logged as "URL refused (<reason>):
// <url>" and gives false; so does a refused option, logged with the wide
// address as the name.
bool SetCurlAddress(CURL* handle, const std::wstring& url, CurlUrlHandle& parsed);

// Logs "curl_easy_perform: <code>" and, when the server answered with an
// error status, a second line naming the status and the address.
void LogCurlPerformFailure(CURL* handle, CURLcode code, const std::wstring& url);
