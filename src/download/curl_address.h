// The libcurl side of CHttpAddress: the parsed URL handle that a transfer
// fetches (CURLOPT_CURLU), so that no second parse of the text can differ
// from the one that was checked.
#pragma once
#include <curl/curl.h>

#include <memory>
#include <string>

struct UrlHandleCleanup {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

using CurlUrlHandle = std::unique_ptr<CURLU, UrlHandleCleanup>;

// The parsed handle of an accepted address (the rules of CHttpAddress::Parse);
// null, with the reason, when the address is refused.
CurlUrlHandle ParseCurlAddress(const std::wstring& url, std::wstring& reason);
