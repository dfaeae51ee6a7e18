// An owned libcurl easy handle: curl_easy_cleanup when it goes.
#pragma once
#include <curl/curl.h>

#include <memory>

struct EasyHandleCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

using CurlEasyHandle = std::unique_ptr<CURL, EasyHandleCleanup>;
