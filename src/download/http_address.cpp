#include "download/http_address.h"

#include <cwctype>
#include <string_view>

#include "download/curl_address.h"
#include "platform/code_pages.h"

namespace {

// Characters the URL parser ends the host part with.
constexpr std::string_view kHostPartEnd = "/?#";

// The host part of the text as the URL parser delimits it: after "scheme:"
// and the slashes (of either kind) that follow, up to the path, the query
// or the fragment. A backslash or an "@" there means that the parser and a
// reader of the text may disagree about the host.
std::string_view RawHostPart(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return {};
  size_t start = colon + 1;
  while (start < text.size() && (text[start] == '/' || text[start] == '\\')) ++start;
  const size_t end = text.find_first_of(kHostPartEnd, start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

bool HasSlashRun(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  for (size_t i = colon + 1; i < text.size() && (text[i] == '/' || text[i] == '\\'); ++i) {
    if (text[i] == '\\') return true;
  }
  return false;
}

// A part of a parsed handle; empty when the part is absent.
std::string GetPart(CURLU* handle, CURLUPart part, unsigned int flags = 0) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || value == nullptr) return std::string();
  std::string copy(value);
  curl_free(value);
  return copy;
}

bool HasPart(CURLU* handle, CURLUPart part) {
  char* value = nullptr;
  const CURLUcode code = curl_url_get(handle, part, &value, 0);
  curl_free(value);
  return code == CURLUE_OK;
}

std::wstring Widen(const std::string& text) {
  return os::MultiByteToWideChar(os::kCodePageAnsi, text);
}

}  // namespace

CurlUrlHandle ParseCurlAddress(const std::wstring& url, std::wstring& reason) {
  const std::string text = os::WideCharToMultiByte(os::kCodePageAnsi, url);
  const std::string_view hostPart = RawHostPart(text);
  if (hostPart.find('@') != std::string_view::npos) {
    reason = L"user information in the host part";
    return nullptr;
  }
  if (hostPart.find('\\') != std::string_view::npos || HasSlashRun(text)) {
    reason = L"backslash in the host part";
    return nullptr;
  }
  CurlUrlHandle handle(curl_url());
  if (!handle) {
    reason = L"out of memory";
    return nullptr;
  }
  // Spaces and bytes outside ASCII in the path and query are sent escaped,
  // never raw in the request line.
  const CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_URLENCODE);
  if (code != CURLUE_OK) {
    reason = Widen(curl_url_strerror(code));
    return nullptr;
  }
  const std::string scheme = GetPart(handle.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") {
    reason = L"scheme other than http or https";
    return nullptr;
  }
  if (HasPart(handle.get(), CURLUPART_USER) || HasPart(handle.get(), CURLUPART_PASSWORD) ||
      HasPart(handle.get(), CURLUPART_OPTIONS)) {
    reason = L"user information in the host part";
    return nullptr;
  }
  return handle;
}

std::optional<CHttpAddress> CHttpAddress::Parse(const std::wstring& url, std::wstring* reason) {
  std::wstring why;
  const CurlUrlHandle handle = ParseCurlAddress(url, why);
  if (!handle) {
    if (reason) *reason = why;
    return std::nullopt;
  }
  CHttpAddress address;
  address.m_url = Widen(GetPart(handle.get(), CURLUPART_URL));
  address.m_scheme = Widen(GetPart(handle.get(), CURLUPART_SCHEME));
  address.m_host = Widen(GetPart(handle.get(), CURLUPART_HOST));
  for (wchar_t& ch : address.m_host) ch = static_cast<wchar_t>(std::towlower(ch));
  const std::string port = GetPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  address.m_port = port.empty() ? 0 : std::stoi(port);
  return address;
}
